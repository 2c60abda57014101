#include "engine/tween/tween_node.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace qv {

void TweenNode::setTarget(const Object* target) {
  targetKey_ = target;
  life_ = target ? target->lifeToken() : nullptr;
}

void TweenNode::setLoops(int loops, LoopType type) {
  loops_ = loops < 0 ? -1 : std::max(loops, 1);
  loopType_ = type;
}

int TweenNode::effectiveLoops() const {
  // A zero-length loop repeated forever would never end: play it once.
  if (loopDuration() <= 0) return 1;
  if (loops_ < 0) return nested_ ? 1 : -1;
  return loops_;
}

double TweenNode::totalTime() const {
  const int n = effectiveLoops();
  if (n < 0) return std::numeric_limits<double>::infinity();
  return delay_ + loopDuration() * n;
}

int TweenNode::currentLoop() const {
  const double dur = loopDuration();
  const double local = playhead_ - delay_;
  if (dur <= 0 || local <= 0) return 0;
  const int n = effectiveLoops();
  if (n > 0 && playhead_ >= totalTime()) return n - 1;
  return static_cast<int>(std::min(std::floor(local / dur), 2e9));
}

void TweenNode::goTo(double q) {
  if (state_ != State::Active) return;
  if (!targetAlive()) {
    // Dies silently with its target; inside a sequence the sequence moves on.
    if (!nested_) state_ = State::Dead;
    return;
  }
  const double total = totalTime();
  if (!(q > 0)) q = 0;
  const bool atEnd = std::isfinite(total) && q >= total - kTweenEndSlack;
  if (atEnd) q = total;
  if (q < total) endReached_ = false;  // moved back from the end (a yoyo sequence)
  playhead_ = q;
  double local = q - delay_;
  if (local < 0 && !atEnd && !begun_) return;  // still waiting out the delay
  if (!begun_) {
    begun_ = true;
    begin();  // start values are taken now, not at creation
  }
  const double dur = loopDuration();
  int loop = 0;
  double t = 1;
  if (atEnd) {
    loop = effectiveLoops() - 1;
  } else if (dur > 0) {
    local = std::max(local, 0.0);
    const double whole = std::min(std::floor(local / dur), 2e9);
    loop = static_cast<int>(whole);
    t = (local - whole * dur) / dur;
  }
  if (loopType_ == LoopType::Yoyo && loop % 2 == 1) t = 1 - t;
  render(evaluateEase(ease_, static_cast<float>(t)), loop);
  if (state_ != State::Active) return;  // the render's own callback may have killed it
  if (onUpdate_) {
    auto fn = onUpdate_;  // a callback may replace itself
    fn();
  }
  if (atEnd && !endReached_ && state_ == State::Active) {
    endReached_ = true;
    if (!nested_) state_ = State::Completed;  // set first: onComplete sees it inactive
    if (onComplete_) {
      auto fn = onComplete_;
      fn();
    }
  }
}

void TweenNode::finishNow() {
  if (state_ != State::Active) return;
  if (!targetAlive()) {
    if (!nested_) state_ = State::Dead;
    return;
  }
  if (effectiveLoops() < 0) loops_ = currentLoop() + 1;  // endless: end of this loop
  goTo(totalTime());
}

void TweenNode::kill(bool complete) {
  if (state_ != State::Active) return;
  if (complete) finishNow();
  if (state_ == State::Active) state_ = State::Killed;
}

void TweenNode::rewind() {
  if (!begun_ || state_ != State::Active || !targetAlive()) return;
  resetPlayhead();
  render(0.0f, 0);
}

}  // namespace qv
