/*
 * Plays a sorted list of tweens and callbacks as one timeline. The building calls fill the list
 * and are refused once the sequence has begun. While playing, render turns the eased fraction into
 * seconds, finishes loops that have ended, and leaves playTo to move each element to its own local
 * time. cursor_ and loop_ record how far the timeline has been played, so they must change
 * together with the elements. The Sequence handle holds the node weakly and forwards to it.
 */
#include "engine/tween/sequence.h"

#include <algorithm>

#include "engine/core/log.h"

namespace qv {

// --- building ------------------------------------------------------------------
bool SequenceNode::editable(const char* what) const {
  if (!begun() && state() == State::Active) return true;
  Log::write(std::string("tween: sequence already running, ") + what + " ignored");
  return false;
}

void SequenceNode::place(Entry e) {
  // upper_bound puts a new entry behind those with the same time, so a callback added at 0.3
  // before a tween at 0.3 fires before that tween moves.
  auto it = std::upper_bound(entries_.begin(), entries_.end(), e.at,
                             [](double at, const Entry& x) { return at < x.at; });
  entries_.insert(it, std::move(e));
}

bool SequenceNode::insert(double at, std::shared_ptr<TweenNode> node) {
  if (!editable("tween")) return false;
  if (!node || node.get() == this || node->nested() || node->begun() || node->state() != State::Active) {
    Log::write("tween: only a fresh tween can join a sequence");
    return false;
  }
  // From here on insert refuses this node, so it cannot be placed twice.
  node->markNested();
  at = std::max(at, 0.0);
  lastStart_ = at;
  place({at, std::move(node), {}});
  return true;
}

bool SequenceNode::insertCallback(double at, Callable<void()> fn) {
  if (!editable("callback")) return false;
  place({std::max(at, 0.0), nullptr, std::move(fn)});
  return true;
}

bool SequenceNode::appendInterval(double seconds) {
  if (!editable("interval")) return false;
  // A gap is stored as a minimum length, not as an entry: after a tween ending at 0.3, an interval
  // of 0.1 gives 0.4, where the next append starts.
  minLength_ = loopDuration() + std::max(seconds, 0.0);
  return true;
}

bool SequenceNode::prependInterval(double seconds) {
  if (!editable("interval")) return false;
  seconds = std::max(seconds, 0.0);
  for (auto& e : entries_) e.at += seconds;
  minLength_ += seconds;
  lastStart_ += seconds;
  return true;
}

double SequenceNode::loopDuration() const {
  double len = minLength_;
  for (const auto& e : entries_) len = std::max(len, e.at + (e.node ? e.node->totalTime() : 0.0));
  return len;
}

// --- playing -----------------------------------------------------------------------
void SequenceNode::render(float eased, int loop) {
  const double length = loopDuration();
  const double target = std::clamp(static_cast<double>(eased), 0.0, 1.0) * length;
  const bool yoyo = loopType() == LoopType::Yoyo;
  // Loops that ended since the last step first play out to their end, so every
  // element ends and every callback fires before the next loop starts.
  while (loop_ < loop && state() == State::Active) {
    // Odd yoyo loops run back to 0. A step from loop 0 to loop 2 on a 1 s timeline plays to 1,
    // then to 0, then to target; with Restart it plays to 1 and rewinds, twice.
    const bool forward = !(yoyo && loop_ % 2 == 1);
    playTo(forward ? length : 0);
    ++loop_;
    if (!yoyo) {
      // Restart: back to the start values, latest element first.
      for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
        // In this order the earliest tween's start value is written last, so it stays when several
        // tweens move the same property.
        it->fired = false;
        if (it->node) it->node->rewind();
      }
      cursor_ = 0;
    }
  }
  if (state() == State::Active) playTo(target);
}

void SequenceNode::playTo(double local) {
  if (local >= cursor_) {
    for (size_t i = 0; i < entries_.size() && state() == State::Active; ++i) {
      Entry& e = entries_[i];
      // The slack lets an element start although rounding left local a hair short of its time.
      if (local < e.at - kTweenEndSlack) break;  // sorted: nothing later has started
      if (!e.node) {
        if (e.fired) continue;
        // Set before the call, so playing the timeline again from inside the callback does not
        // fire it twice.
        e.fired = true;
        if (e.callback) {
          auto fn = e.callback;
          fn();
        }
        continue;
      }
      TweenNode& n = *e.node;
      if (n.state() != State::Active || n.playhead() >= n.totalTime()) continue;
      n.goTo(local - e.at);
    }
  } else {
    // Latest first, the mirror of playing forward, so overlapping tweens are undone in reverse
    // order.
    for (size_t i = entries_.size(); i-- > 0 && state() == State::Active;) {
      Entry& e = entries_[i];
      if (!e.node) {
        // Behind the playhead again: fires once more when passed forward.
        if (e.at >= local) e.fired = false;
        continue;
      }
      if (e.node->state() != State::Active || e.node->playhead() <= 0) continue;
      e.node->goTo(local - e.at);
    }
  }
  cursor_ = local;
}

// Unlike the Restart step in render, this also clears the loop count and the node's own playhead,
// so a nested sequence plays all its loops again when its parent restarts.
void SequenceNode::rewind() {
  if (!begun() || state() != State::Active || !targetAlive()) return;
  resetPlayhead();
  for (auto it = entries_.rbegin(); it != entries_.rend(); ++it) {
    it->fired = false;
    if (it->node) it->node->rewind();
  }
  cursor_ = 0;
  loop_ = 0;
}

// --- handle ------------------------------------------------------------------------
std::shared_ptr<SequenceNode> Sequence::seq() const {
  // The cast relies on the constructor accepting only a SequenceNode. An empty or expired handle
  // gives null, and the building calls then do nothing.
  return std::static_pointer_cast<SequenceNode>(node_.lock());
}

Sequence& Sequence::appendInterval(float seconds) {
  if (auto s = seq()) s->appendInterval(seconds);
  return *this;
}

Sequence& Sequence::prependInterval(float seconds) {
  if (auto s = seq()) s->prependInterval(seconds);
  return *this;
}

Sequence& Sequence::appendCallback(Callable<void()> fn) {
  // The time is fixed now, so tweens appended later do not push the callback back.
  if (auto s = seq()) s->insertCallback(s->loopDuration(), std::move(fn));
  return *this;
}

Sequence& Sequence::insertCallback(float seconds, Callable<void()> fn) {
  if (auto s = seq()) s->insertCallback(seconds, std::move(fn));
  return *this;
}

}  // namespace qv
