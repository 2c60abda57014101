#pragma once
// Handles to tweens: small, copyable, safe to keep after the tween ended (every
// call on a finished or empty handle does nothing; readers return 0 / false).
//
//   Tweens::move(obj, {3, 0, 0}, 0.5f).setEase(Ease::OutBack).onComplete([] { ... });
//
// Options are meant to be set right after creating the tween: its start value
// is taken when it first runs (the frame after creation, after its delay).
#include <algorithm>
#include <memory>
#include <utility>

#include "engine/core/callable.h"
#include "engine/tween/ease.h"
#include "engine/tween/tween_node.h"

namespace qv {

/// Chainable options shared by Tween and Sequence; Self is the handle type.
template <class Self>
class TweenOptions {
 public:
  /// Curve of the progress; default Ease::OutQuad (a Sequence: Ease::Linear).
  Self& setEase(Ease e) {
    return with([&](TweenNode& n) { n.setEase(e); });
  }
  /// Seconds to wait before starting; played once, not per loop.
  Self& setDelay(float seconds) {
    return with([&](TweenNode& n) { n.setDelay(seconds); });
  }
  /// Plays `loops` times (-1: forever) in the given manner.
  Self& setLoops(int loops, LoopType type = LoopType::Restart) {
    return with([&](TweenNode& n) { n.setLoops(loops, type); });
  }
  /// Called once when the last loop ends (or on kill(true) / complete()).
  Self& onComplete(Callable<void()> fn) {
    return with([&](TweenNode& n) { n.setOnComplete(std::move(fn)); });
  }
  /// Called after every applied step.
  Self& onUpdate(Callable<void()> fn) {
    return with([&](TweenNode& n) { n.setOnUpdate(std::move(fn)); });
  }
  /// With true, advances on real time: keeps running while the time scale is 0.
  Self& setUpdate(bool ignoreTimeScale) {
    return with([&](TweenNode& n) { n.setIgnoreTimeScale(ignoreTimeScale); });
  }
  /// The end value becomes an offset from the start value.
  Self& setRelative(bool on = true) {
    return with([&](TweenNode& n) { n.setRelative(on); });
  }
  /// Holds the tween where it is until play().
  Self& pause() {
    return with([](TweenNode& n) { n.setPaused(true); });
  }
  Self& play() {
    return with([](TweenNode& n) { n.setPaused(false); });
  }

  /// Stops the tween; with complete, jumps to the end value and fires onComplete first.
  void kill(bool complete = false) {
    if (auto n = node_.lock()) n->kill(complete);
  }
  /// Jumps to the end value (endless loops: end of the running loop) and fires onComplete.
  void complete() { kill(true); }

  /// Running: not completed, killed, or dropped with its target.
  bool isActive() const {
    auto n = node_.lock();
    return n && n->active();
  }
  /// Running and not paused (waiting out a delay counts as playing).
  bool isPlaying() const {
    auto n = node_.lock();
    return n && n->active() && !n->paused();
  }
  /// Seconds played after the delay, every loop counted.
  float elapsed() const {
    auto n = node_.lock();
    return n ? static_cast<float>(std::max(0.0, n->playhead() - n->delay())) : 0.0f;
  }
  /// Seconds of one loop (a sequence: its whole timeline).
  float duration() const {
    auto n = node_.lock();
    return n ? static_cast<float>(n->loopDuration()) : 0.0f;
  }
  /// Index of the loop being played, from 0.
  int loop() const {
    auto n = node_.lock();
    return n ? n->currentLoop() : 0;
  }
  /// The node behind the handle (empty once nothing holds it).
  std::shared_ptr<TweenNode> node() const { return node_.lock(); }

 protected:
  TweenOptions() = default;
  explicit TweenOptions(std::weak_ptr<TweenNode> n) : node_(std::move(n)) {}
  template <class Fn>
  Self& with(Fn&& fn) {
    if (auto n = node_.lock()) fn(*n);
    return static_cast<Self&>(*this);
  }
  std::weak_ptr<TweenNode> node_;
};

/// Handle to one tween.
class Tween : public TweenOptions<Tween> {
 public:
  Tween() = default;
  explicit Tween(std::weak_ptr<TweenNode> n) : TweenOptions(std::move(n)) {}
};

}  // namespace qv
