#include "engine/present/pose_animator.h"

#include <cmath>

#include "engine/core/time.h"
#include "engine/present/animator.h"
#include "engine/present/sprite_renderer.h"

namespace qv {

bool PoseCondition::holds(const Animator& a) const {
  switch (kind) {
    case IsTrue: return a.getBool(param);
    case IsFalse: return !a.getBool(param);
    case Greater: return a.getFloat(param) > value;
    case Less: return a.getFloat(param) < value;
  }
  return false;
}

std::string PoseAnimator::frameAt(const PoseRule& rule, float age) {
  if (rule.frames.empty()) return {};
  const int n = static_cast<int>(rule.frames.size());
  int i = static_cast<int>(std::floor(std::max(0.0f, age) * rule.fps));
  i = rule.loop ? i % n : std::min(i, n - 1);
  return rule.frames[static_cast<size_t>(i)];
}

void PoseAnimator::lateUpdate() {
  Animator* a = animator.get();
  SpriteRenderer* r = target.get();
  if (!a || !r) return;
  int match = -1;
  for (size_t i = 0; i < rules.size() && match < 0; ++i) {
    bool all = true;
    for (const auto& c : rules[i].when) all = all && c.holds(*a);
    if (all) match = static_cast<int>(i);
  }
  if (match != current_) {
    current_ = match;
    age_ = 0;
  } else {
    age_ += Time::deltaTime();
  }
  if (match < 0) return;
  const std::string frame = frameAt(rules[static_cast<size_t>(match)], age_);
  if (!frame.empty()) r->sprite = frame;
}

}  // namespace qv
