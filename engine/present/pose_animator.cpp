/*
 * Turns animator parameters into a sprite name in each late update: the first matching rule is
 * found and the time spent in it selects a frame. The match is cached against the animator's
 * pointer and revision, so conditions are tested again only when one of those differs. The age
 * restarts when the matched index changes.
 */
#include "engine/present/pose_animator.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/present/animator.h"
#include "engine/present/sprite_renderer.h"

namespace qv {

bool PoseCondition::holds(const Animator& a) const {
  switch (kind) {
    case IsTrue:
      return a.getBool(param);
    case IsFalse:
      return !a.getBool(param);
    case Greater:
      return a.getFloat(param) > value;
    case Less:
      return a.getFloat(param) < value;
  }
  return false;
}

const std::string* PoseAnimator::frameOf(const PoseRule& rule, float age) {
  if (rule.frames.empty()) return nullptr;
  const int n = static_cast<int>(rule.frames.size());
  // At 8 fps with 3 frames, age 0.5 gives 4, which loops to frame 1 or holds at frame 2.
  int i = static_cast<int>(std::floor(std::max(0.0f, age) * rule.fps));
  i = rule.loop ? i % n : std::min(i, n - 1);
  return &rule.frames[static_cast<size_t>(i)];
}

std::string PoseAnimator::frameAt(const PoseRule& rule, float age) {
  const std::string* f = frameOf(rule, age);
  return f ? *f : std::string();
}

void PoseAnimator::setRules(std::vector<PoseRule> rules) {
  rules_ = std::move(rules);
  // The cached index refers to the old table and the animator's revision doesn't reflect a table
  // change, so this forces a new match.
  matchedOn_ = nullptr;
}

int PoseAnimator::firstMatch(const Animator& a) const {
  for (size_t i = 0; i < rules_.size(); ++i) {
    bool all = true;
    for (const auto& c : rules_[i].when) all = all && c.holds(a);
    if (all) return static_cast<int>(i);
  }
  return -1;
}

void PoseAnimator::lateUpdate() {
  Animator* a = animator.get();
  SpriteRenderer* r = target.get();
  if (!a || !r) return;
  if (a != matchedOn_ || a->revision() != matchedAt_) {
    match_ = firstMatch(*a);
    matchedOn_ = a;
    matchedAt_ = a->revision();
  }
  const int match = match_;
  if (match != current_) {
    current_ = match;
    age_ = 0;
  } else {
    age_ += Time::deltaTime();
  }
  // With no matching rule the sprite keeps its last picture.
  if (match < 0) return;
  const std::string* frame = frameOf(rules_[static_cast<size_t>(match)], age_);
  if (frame && !frame->empty() && r->sprite != *frame) r->sprite = *frame;
}

}  // namespace qv
