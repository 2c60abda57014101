#pragma once
// A timeline of tweens and callbacks played as one tween. Elements are placed
// at times on the timeline, so one that ends inside a frame hands the rest of
// that frame to the next: 0.3 s + 0.3 s + 0.4 s ends after exactly 1 s of frames.
//
//   Tweens::sequence(obj).append(Tweens::moveY(obj, 2, 0.3f)).appendInterval(0.1f)
//       .appendCallback([] { ... }).setLoops(-1, LoopType::Yoyo);
//
// Tweens inside are driven by the sequence only (their own setUpdate, and an
// endless loop count, are ignored there) and skip themselves once their target
// is gone. Callbacks fire when the playhead passes them moving forward. Build
// the sequence before it first runs; later additions are refused.
#include <memory>
#include <vector>

#include "engine/core/callable.h"
#include "engine/tween/tween.h"
#include "engine/tween/tween_node.h"

namespace qv {

class SequenceNode : public TweenNode {
 public:
  SequenceNode() { setEase(Ease::Linear); }

  bool insert(double at, std::shared_ptr<TweenNode> node);
  bool append(std::shared_ptr<TweenNode> node) { return insert(loopDuration(), std::move(node)); }
  bool join(std::shared_ptr<TweenNode> node) { return insert(lastStart_, std::move(node)); }
  bool insertCallback(double at, Callable<void()> fn);
  bool appendInterval(double seconds);
  bool prependInterval(double seconds);

  double loopDuration() const override;
  void rewind() override;

 protected:
  void render(float eased, int loop) override;

 private:
  struct Entry {
    double at;
    std::shared_ptr<TweenNode> node;  // or a callback
    Callable<void()> callback;
    bool fired = false;
  };
  bool editable(const char* what) const;
  void place(Entry e);
  /// Moves the timeline's cursor to `local` seconds, forward or back.
  void playTo(double local);

  PoolVector<Entry> entries_;  // sorted by time; equal times keep insertion order
  double minLength_ = 0;       // set by intervals
  double lastStart_ = 0;       // where join() places
  double cursor_ = 0;
  int loop_ = 0;
};

/// Handle to a sequence; also usable as a Tween (nest it in another sequence).
class Sequence : public TweenOptions<Sequence> {
 public:
  Sequence() = default;
  explicit Sequence(std::weak_ptr<SequenceNode> n) : TweenOptions(std::move(n)) {}
  operator Tween() const { return Tween(node_); }

  /// Adds the tween at the end of the timeline.
  Sequence& append(const Tween& t) {
    return edit([&](SequenceNode& s, auto n) { s.append(n); }, t);
  }
  /// Adds the tween at the start time of the previously added one, to play alongside it.
  Sequence& join(const Tween& t) {
    return edit([&](SequenceNode& s, auto n) { s.join(n); }, t);
  }
  /// Places the tween at `seconds` from the start of the timeline.
  Sequence& insert(float seconds, const Tween& t) {
    return edit([&](SequenceNode& s, auto n) { s.insert(seconds, n); }, t);
  }
  /// Adds an empty gap of `seconds` at the end.
  Sequence& appendInterval(float seconds);
  /// Adds an empty gap of `seconds` at the start, moving everything later.
  Sequence& prependInterval(float seconds);
  /// Calls fn when the playhead reaches the current end of the timeline.
  Sequence& appendCallback(Callable<void()> fn);
  /// Calls fn when the playhead reaches `seconds` from the start.
  Sequence& insertCallback(float seconds, Callable<void()> fn);

 private:
  template <class Fn>
  Sequence& edit(Fn&& fn, const Tween& t) {
    auto s = seq();
    auto n = t.node();
    if (s && n) fn(*s, n);
    return *this;
  }
  std::shared_ptr<SequenceNode> seq() const;
};

}  // namespace qv
