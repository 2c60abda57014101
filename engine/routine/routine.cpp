#include "engine/routine/routine.h"

#include <cstdio>
#include <exception>

#include "engine/core/engine.h"
#include "engine/routine/routine_scheduler.h"

namespace qv {

void Routine::promise_type::unhandled_exception() {
  // Game logic throws nothing; an escaping exception is a programming error.
  std::fprintf(stderr, "routine: unhandled exception\n");
  std::terminate();
}

bool Routine::await_suspend(Handle parent) {
  Handle child = release();
  child.resume();
  if (child.done()) {
    child.destroy();
    return false;  // finished without waiting: carry on in the same step
  }
  parent.promise().kind = WaitKind::Child;
  parent.promise().child = child;
  return true;
}

void WaitAwaiter::await_suspend(Routine::Handle h) {
  auto& p = h.promise();
  const Clock& c = engine().clock();
  p.kind = kind;
  p.frame = c.frameCount;
  p.predicate = std::move(predicate);
  if (kind == WaitKind::GameTime) p.until = c.time + seconds;
  if (kind == WaitKind::RealTime) p.until = c.unscaledTime + seconds;
}

RoutineScheduler::~RoutineScheduler() {
  for (auto& e : entries_) {
    if (e.handle) e.handle.destroy();
  }
}

void RoutineScheduler::start(Component& owner, Routine routine) {
  if (!routine.valid() || !owner.gameObject().activeInHierarchy()) return;
  Routine::Handle h = routine.release();
  ++depth_;
  const bool finished = advance(h);
  --depth_;
  if (finished || !owner.gameObject().activeInHierarchy()) {
    h.destroy();
    return;
  }
  entries_.push_back({Ref<Component>(&owner), &owner, h});
  ++owner.liveRoutines_;
}

bool RoutineScheduler::ready(const Routine::promise_type& p) const {
  if (clock_.frameCount <= p.frame) return false;
  switch (p.kind) {
    case WaitKind::GameTime:
      return clock_.time >= p.until;
    case WaitKind::RealTime:
      return clock_.unscaledTime >= p.until;
    case WaitKind::NextFrame:
      return true;
    case WaitKind::Until:
      return !p.predicate || p.predicate();
    default:
      return true;
  }
}

bool RoutineScheduler::advance(Routine::Handle h) {
  auto& p = h.promise();
  if (p.kind == WaitKind::Child) {
    if (!advance(p.child)) return false;
    p.child.destroy();
    p.child = {};
    p.kind = WaitKind::None;
    h.resume();  // the sub-sequence ended: the parent continues in the same step
    return h.done();
  }
  if (p.kind != WaitKind::None && !ready(p)) return false;
  p.kind = WaitKind::None;
  p.predicate = nullptr;
  h.resume();
  return h.done();
}

void RoutineScheduler::tick() {
  ++depth_;
  // Index loop: routines started during the tick are appended and wait their turn.
  for (size_t i = 0; i < entries_.size(); ++i) {
    if (entries_[i].cancelled) continue;
    Component* owner = entries_[i].owner.get();
    // Deactivating the object stops its routines; merely disabling the component
    // does not, so sequences such as a blink survive a disabled behaviour.
    if (!owner || !owner->gameObject().activeInHierarchy()) {
      entries_[i].cancelled = true;
      continue;
    }
    Routine::Handle h = entries_[i].handle;
    if (advance(h)) entries_[i].cancelled = true;
  }
  --depth_;
  sweep();
}

void RoutineScheduler::stopOwnedBy(const Component* owner) {
  if (owner && owner->liveRoutines_ == 0) return;  // nothing of its own to stop: no search of every routine
  for (auto& e : entries_) {
    if (e.ownerKey == owner) e.cancelled = true;
  }
  if (depth_ == 0) sweep();
}

void RoutineScheduler::stopAllIn(const Scene& scene) {
  for (auto& e : entries_) {
    Component* o = e.owner.get();
    if (!o || &o->gameObject().scene() != &scene) continue;
    e.cancelled = true;
    o->liveRoutines_ = 0;  // all of them are stopped; its component goes with the scene
  }
  if (depth_ == 0) sweep();
}

void RoutineScheduler::sweep() {
  size_t w = 0;
  for (size_t r = 0; r < entries_.size(); ++r) {
    if (entries_[r].cancelled) {
      if (Component* o = entries_[r].owner.get()) --o->liveRoutines_;
      entries_[r].handle.destroy();
    } else {
      entries_[w++] = entries_[r];
    }
  }
  entries_.resize(w);
}

size_t RoutineScheduler::running() const {
  size_t n = 0;
  for (const auto& e : entries_) n += e.cancelled ? 0 : 1;
  return n;
}

}  // namespace qv
