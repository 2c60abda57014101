#include "engine/tween/tween_system.h"

#include <algorithm>

#include "engine/tween/tween.h"

namespace qv {

TweenSystem::~TweenSystem() {
  // Callbacks may capture handles to other tweens; nothing runs from here on.
  nodes_.clear();
}

TweenSystem& TweenSystem::current() { return Engine::current().system<TweenSystem>(); }

Tween TweenSystem::add(std::shared_ptr<TweenNode> node) {
  node->createdFrame = engine_.clock().frameCount;
  if (const Object* key = node->targetKey()) key->countTween(1);
  nodes_.push_back(node);
  return Tween(node);
}

void TweenSystem::frameStep(float dt, float unscaledDt) {
  const long frame = engine_.clock().frameCount;
  ++depth_;
  // Index loop: tweens created by callbacks are appended and wait for the next frame.
  for (size_t i = 0; i < nodes_.size(); ++i) {
    std::shared_ptr<TweenNode> n = nodes_[i];  // keeps it alive through its callbacks
    if (n->state() != TweenNode::State::Active || n->nested()) continue;
    if (!n->targetAlive()) {
      n->markDead();
      continue;
    }
    if (n->createdFrame >= frame || n->paused()) continue;
    n->goTo(n->playhead() + (n->ignoresTimeScale() ? unscaledDt : dt));
  }
  --depth_;
  sweep();
}

void TweenSystem::objectDestroyed(GameObject& obj) {
  bool targeted = obj.tweenCount() > 0;
  for (const auto& c : obj.components()) targeted = targeted || c->tweenCount() > 0;
  if (!targeted) return;  // nothing here to mark: no search of every tween per destroyed object
  if (unloading_ > 0) {
    markDeadFor(obj);
    for (const auto& c : obj.components()) markDeadFor(*c);
    return;  // swept when the scene is gone
  }
  for (auto& n : nodes_) {
    const Object* key = n->targetKey();
    if (!key) continue;
    bool mine = key == &obj;
    for (const auto& c : obj.components()) mine = mine || key == c.get();
    if (mine) n->markDead();
  }
  if (depth_ == 0) sweep();
}

void TweenSystem::markDeadFor(const Object& key) {
  auto less = [](const Keyed& a, const Object* k) { return a.key < k; };
  for (auto it = std::lower_bound(byTarget_.begin(), byTarget_.end(), &key, less);
       it != byTarget_.end() && it->key == &key; ++it)
    it->node->markDead();
  for (size_t i = indexedEnd_; i < nodes_.size(); ++i) {
    if (nodes_[i]->targetKey() == &key) nodes_[i]->markDead();
  }
}

void TweenSystem::sceneUnloading(Scene& /*scene*/) {
  if (unloading_++ > 0) return;  // the index made by the outer unload still serves
  ++depth_;                      // no sweep while the index points into nodes_
  byTarget_.clear();
  for (const auto& n : nodes_) {
    if (n->targetKey()) byTarget_.push_back({n->targetKey(), n.get()});
  }
  std::stable_sort(byTarget_.begin(), byTarget_.end(),
                   [](const Keyed& a, const Keyed& b) { return a.key < b.key; });
  indexedEnd_ = nodes_.size();
}

void TweenSystem::sceneUnloaded(Scene& /*scene*/) {
  if (--unloading_ > 0) return;
  byTarget_.clear();
  byTarget_.shrink_to_fit();
  indexedEnd_ = 0;
  if (--depth_ == 0) sweep();
}

void TweenSystem::kill(const Object& target, bool complete) {
  ++depth_;
  for (size_t i = 0; i < nodes_.size(); ++i) {
    std::shared_ptr<TweenNode> n = nodes_[i];
    if (!n->nested() && n->targetKey() == &target) n->kill(complete);
  }
  --depth_;
  if (depth_ == 0) sweep();
}

bool TweenSystem::isTweening(const Object& target) const {
  return std::any_of(nodes_.begin(), nodes_.end(),
                     [&](const auto& n) { return !n->nested() && n->targetKey() == &target && n->active(); });
}

size_t TweenSystem::activeCount() const {
  return static_cast<size_t>(
      std::count_if(nodes_.begin(), nodes_.end(), [](const auto& n) { return !n->nested() && n->active(); }));
}

void TweenSystem::killAll() {
  for (auto& n : nodes_) {
    if (!n->nested()) n->kill(false);
  }
  if (depth_ == 0) sweep();
}

void TweenSystem::sweep() {
  // Nested nodes are owned by their sequence from now on.
  nodes_.erase(std::remove_if(nodes_.begin(), nodes_.end(),
                              [](const auto& n) {
                                const bool out = n->nested() || !n->active();
                                if (out && n->targetKey() && n->targetAlive()) n->targetKey()->countTween(-1);
                                return out;
                              }),
               nodes_.end());
}

}  // namespace qv
