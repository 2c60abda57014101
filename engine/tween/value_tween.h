#pragma once
// The node types behind every tween: a start-to-end value through a getter and
// setter, a shaped curve from the start value (paths, jumps, punches, shakes),
// and the integer counter. Presentation targets wrap these (see tweens.h).
#include <cmath>
#include <utility>

#include "engine/core/callable.h"
#include "engine/tween/tween_node.h"

namespace qv {

/// Interpolates any value with + and * float (float, glm vectors, colours).
template <class T>
class ValueTween : public TweenNode {
 public:
  using Getter = Callable<T()>;
  using Setter = Callable<void(T)>;
  ValueTween(Getter get, Setter set, T end, float duration)
      : get_(std::move(get)), set_(std::move(set)), end_(end) {
    setDuration(duration);
  }

 protected:
  void begin() override {
    start_ = get_();
    to_ = relative() ? start_ + end_ : end_;
  }
  void render(float eased, int loop) override {
    const int k = increments(loop);
    // The ends are written exactly: start + (end - start) need not equal end in float.
    if (k == 0 && eased == 1.0f) {
      set_(to_);
    } else if (k == 0 && eased == 0.0f) {
      set_(start_);
    } else {
      set_(start_ + (to_ - start_) * (eased + static_cast<float>(k)));
    }
  }

 private:
  Getter get_;
  Setter set_;
  T end_, start_{}, to_{};
};

/// A curve that depends on the start value: shape(start, eased progress).
/// Incremental loops play like Restart; setRelative does not apply.
template <class T>
class ShapedTween : public TweenNode {
 public:
  using Getter = Callable<T()>;
  using Setter = Callable<void(T)>;
  using Shape = Callable<T(const T& start, float eased)>;
  ShapedTween(Getter get, Setter set, Shape shape, float duration)
      : get_(std::move(get)), set_(std::move(set)), shape_(std::move(shape)) {
    setDuration(duration);
  }

 protected:
  void begin() override { start_ = get_(); }
  void render(float eased, int /*loop*/) override { set_(shape_(start_, eased)); }

 private:
  Getter get_;
  Setter set_;
  Shape shape_;
  T start_{};
};

/// Counts from one integer to another; onStep fires whenever the rounded value
/// changes (not for the start value), and always ends on the end value.
class IntegerTween : public TweenNode {
 public:
  IntegerTween(int from, int to, float duration, Callable<void(int)> onStep)
      : from_(from), end_(to), onStep_(std::move(onStep)) {
    setDuration(duration);
  }

 protected:
  void begin() override {
    to_ = relative() ? static_cast<long long>(from_) + end_ : end_;
    last_ = from_;
  }
  void render(float eased, int loop) override {
    const int k = increments(loop);
    const double span = static_cast<double>(to_) - from_;
    const long long v =
        (k == 0 && eased == 1.0f) ? to_ : std::llround(from_ + span * (static_cast<double>(eased) + k));
    if (v == last_) return;
    last_ = v;
    if (onStep_) onStep_(static_cast<int>(v));
  }

 private:
  int from_, end_;
  long long to_ = 0, last_ = 0;
  Callable<void(int)> onStep_;
};

}  // namespace qv
