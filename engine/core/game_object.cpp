/*
 * Keeps three cached answers in step as objects and components change: whether an object is active
 * in its hierarchy, which hooks its components may use, and which objects a scene must visit for a
 * hook. Changes travel upwards, from component to object to scene, and mark lists stale there
 * instead of rebuilding them. The engine hears of attachment, activation and enabling only for
 * live objects, so an object still being built changes silently.
 */
#include "engine/core/game_object.h"

#include "engine/core/engine.h"
#include "engine/core/scene.h"
#include "engine/routine/routine_scheduler.h"

namespace qv {

GameObject::GameObject(Scene& scene, std::string name)
    : scene_(&scene), name_(std::move(name)), transform_(*this) {}

GameObject::~GameObject() {
  // Children are owned by the scene too; just unhook the links.
  for (Transform* c : Transform::List(transform_.children())) c->setParent(nullptr, false);
  transform_.setParent(nullptr, false);
}

// Caches the answer for this object only, stamped with the current epoch; activityMoved() bumps
// that epoch and so outdates every object's answer at once.
bool GameObject::findActive() const {
  bool active = true;
  for (const GameObject* o = this; o && active; o = o->parentObject()) active = o->active_;
  activeCached_ = active;
  activeAt_ = activityEpoch_;
  return active;
}

GameObject* GameObject::parentObject() const {
  Transform* p = transform_.parent();
  return p ? &p->gameObject() : nullptr;
}

void GameObject::setActive(bool on) {
  if (active_ == on) return;
  // Must be read before the flag changes. Under an inactive parent both readings are false, so
  // toggling a child there notifies nobody.
  const bool wasActive = activeInHierarchy();
  active_ = on;
  // Without this the next activeInHierarchy() would return the cached answer from before the
  // change.
  activityMoved();
  const bool nowActive = activeInHierarchy();
  if (wasActive != nowActive) scene_->activityChanged(*this);
  if (live_ && wasActive != nowActive) Engine::current().activationChanged(*this, nowActive);
}

void GameObject::attach(std::unique_ptr<Component> c) {
  c->owner_ = this;
  usedHooks_ = 0xFFFF;  // a new component may use any hook until it shows otherwise
  scene_->usersChanged();
  Component::hierarchyChanged();
  Component& ref = *c;
  components_.push_back(std::move(c));
  if (live_) Engine::current().componentAttached(ref);
}

GameObject& GameObject::createChild(const std::string& name) {
  GameObject& child = scene_->adopt(std::make_unique<GameObject>(*scene_, name));
  // Linked before going live, so awake and onEnable already see the parent.
  child.transform().setParent(&transform_, false);
  if (live_) Engine::current().goLive(child);
  return child;
}

void GameObject::hierarchyMoved() { scene_->activityChanged(*this); }

void GameObject::hookWoke() {
  hooksChanged();
  // As for an object that wakes mid-pass: the pass goes on over every object.
  scene_->activityChanged(*this);
}

void GameObject::hooksChanged() {
  uint16_t used = 0;
  for (const auto& c : components_) used = static_cast<uint16_t>(used | ~c->unusedHooks_);
  // The XOR leaves just the hooks that changed: 0xFFFF becoming 0xFFFE reports 0x0001. It needs
  // the old mask, so usedHooks_ is stored afterwards.
  if (used != usedHooks_) scene_->hooksChanged(static_cast<uint16_t>(used ^ usedHooks_));
  usedHooks_ = used;
}

void Component::unused(Hook h) {
  unusedHooks_ = static_cast<uint16_t>(unusedHooks_ | static_cast<uint16_t>(h));
  if (owner_) owner_->hooksChanged();
}

void Component::wakeHook(Hook h) {
  if (!skips(h)) return;
  unusedHooks_ = static_cast<uint16_t>(unusedHooks_ & ~static_cast<uint16_t>(h));
  if (owner_) owner_->hookWoke();
}

Transform& Component::transform() const { return owner_->transform(); }

bool Component::isActiveAndEnabled() const {
  return enabled_ && !destroyed_ && owner_ && owner_->activeInHierarchy();
}

void Component::setEnabled(bool on) {
  if (enabled_ == on) return;
  enabled_ = on;
  if (owner_ && owner_->isLive()) Engine::current().componentEnabledChanged(*this);
}

void Component::startRoutine(Routine routine) {
  Engine::current().routines().start(*this, std::move(routine));
}

void Component::stopAllRoutines() { Engine::current().routines().stopOwnedBy(this); }

Scene::~Scene() {
  // Children first would be nicer but links are unhooked in ~GameObject either way.
  ++freed_;
  ++GameObject::rosterMoves_;
  // Cleared in the body so that the objects die while the scene's other members still exist.
  objects_.clear();
}

GameObject& Scene::create(const std::string& name) {
  return adopt(std::make_unique<GameObject>(*this, name));
}

GameObject& Scene::adopt(std::unique_ptr<GameObject> obj) {
  obj->seq_ = nextSeq_++;
  ++standing_;
  objects_.push_back(std::move(obj));
  usersChanged();
  return *objects_.back();
}

// Each kind owns one bit of usersStale_, so kind must stay below 8 and always come with the same
// hook. The returned list is reused: a later rebuild of that kind overwrites it.
const std::vector<GameObject*>& Scene::hookUsers(int kind, Component::Hook which) {
  std::vector<GameObject*>& list = users_[kind];
  if (usersStale_ & (1u << kind)) {
    usersStale_ = static_cast<uint8_t>(usersStale_ & ~(1u << kind));
    list.clear();
    for (const auto& o : objects_) {
      if (o->mayUse(which) && o->activeInHierarchy()) list.push_back(o.get());
    }
  }
  return list;
}

}  // namespace qv
