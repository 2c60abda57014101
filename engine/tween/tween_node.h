#pragma once
// The timeline of one tween: delay, loops and easing over a playhead in
// seconds. The playhead is the single source of truth; every value is derived
// from it, so leftover time carries into the next loop and nothing drifts.
// Subclasses capture their start values in begin() and write the target in
// render(). Game code holds a Tween handle (tween.h); only wrappers for new
// kinds of target build nodes (see Tweens::make in tweens.h).
#include <memory>

#include "engine/core/callable.h"
#include "engine/core/object.h"
#include "engine/tween/ease.h"

namespace qv {

enum class LoopType {
  Restart,     ///< each loop plays start to end again
  Yoyo,        ///< every other loop plays backwards
  Incremental  ///< each loop continues from where the last one ended
};

/// A step that ends within this many seconds of its end counts as ended, so
/// frame steps that are not exact in float do not cost an extra frame.
inline constexpr double kTweenEndSlack = 1e-5;

class TweenNode {
 public:
  enum class State { Active, Completed, Killed, Dead };

  TweenNode() = default;
  virtual ~TweenNode() = default;
  TweenNode(const TweenNode&) = delete;
  TweenNode& operator=(const TweenNode&) = delete;

  // --- options ---------------------------------------------------------------
  void setTarget(const Object* target);
  void setEase(Ease e) { ease_ = e; }
  void setDelay(float seconds) { delay_ = seconds > 0 ? seconds : 0; }
  void setLoops(int loops, LoopType type);
  void setDuration(float seconds) { duration_ = seconds > 0 ? seconds : 0; }
  void setIgnoreTimeScale(bool on) { ignoreTimeScale_ = on; }
  void setRelative(bool on) { relative_ = on; }
  void setPaused(bool on) { paused_ = on; }
  void setOnComplete(Callable<void()> fn) { onComplete_ = std::move(fn); }
  void setOnUpdate(Callable<void()> fn) { onUpdate_ = std::move(fn); }

  // --- reading -----------------------------------------------------------------
  State state() const { return state_; }
  bool active() const { return state_ == State::Active && targetAlive(); }
  bool paused() const { return paused_; }
  bool ignoresTimeScale() const { return ignoreTimeScale_; }
  bool relative() const { return relative_; }
  Ease ease() const { return ease_; }
  float delay() const { return delay_; }
  LoopType loopType() const { return loopType_; }
  const Object* targetKey() const { return targetKey_; }
  bool targetAlive() const { return !life_ || life_->alive; }
  /// Seconds played on the timeline, delay included.
  double playhead() const { return playhead_; }
  /// Seconds of one loop (a sequence: its whole timeline).
  virtual double loopDuration() const { return duration_; }
  /// Loops that will play; -1 when endless (inside a sequence endless counts as one).
  int effectiveLoops() const;
  /// Delay plus every loop; infinity when endless.
  double totalTime() const;
  /// Index of the loop the playhead is in.
  int currentLoop() const;
  bool nested() const { return nested_; }
  /// Start values taken: the playhead has passed the delay at least once.
  bool begun() const { return begun_; }

  // --- driving -----------------------------------------------------------------
  /// Moves the playhead to q seconds and applies the value there; fires onUpdate,
  /// and onComplete when the end is reached moving forward.
  void goTo(double q);
  /// Jumps to the end (of the running loop when endless) and fires onComplete.
  void finishNow();
  /// Stops for good; with complete, jumps to the end first (see finishNow).
  void kill(bool complete);
  /// Puts the target back to its start values and the playhead to 0 (a sequence
  /// restarting a loop). Nothing happens if the tween never began.
  virtual void rewind();
  /// A sequence took this tween over: the system no longer drives it.
  void markNested() { nested_ = true; }
  /// The target was destroyed: drop without callbacks.
  void markDead() { state_ = State::Dead; }
  /// Frame in which the tween was created; it first advances on a later frame.
  long createdFrame = 0;

 protected:
  /// Captures start values; runs once, when the playhead first passes the delay.
  virtual void begin() {}
  /// Writes the target: eased progress of the loop and the loop index.
  virtual void render(float eased, int loop) = 0;
  /// Playhead back to 0 without writing the target (for rewind overrides).
  void resetPlayhead() {
    playhead_ = 0;
    endReached_ = false;
  }
  /// Loops to offset an Incremental tween by (0 for the other loop types).
  int increments(int loop) const { return loopType_ == LoopType::Incremental ? loop : 0; }

 private:
  std::shared_ptr<LifeToken> life_;
  const Object* targetKey_ = nullptr;
  Callable<void()> onComplete_, onUpdate_;
  float delay_ = 0, duration_ = 0;
  int loops_ = 1;
  LoopType loopType_ = LoopType::Restart;
  Ease ease_ = Ease::OutQuad;
  bool ignoreTimeScale_ = false, relative_ = false, paused_ = false;
  bool nested_ = false, begun_ = false, endReached_ = false;
  State state_ = State::Active;
  double playhead_ = 0;
};

}  // namespace qv
