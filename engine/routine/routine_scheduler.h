#pragma once
// Runs the routines of every component, in the order they were started.
#include <vector>

#include "engine/core/ref.h"
#include "engine/routine/routine.h"

namespace qv {

class Component;
class Scene;
struct Clock;

class RoutineScheduler {
 public:
  explicit RoutineScheduler(const Clock& clock) : clock_(clock) {}
  ~RoutineScheduler();

  /// Runs the routine up to its first wait, then keeps it for later frames.
  void start(Component& owner, Routine routine);
  /// Resumes every routine whose wait has passed. Called once per frame.
  void tick();
  /// Stops the owner's routines (safe from inside one of them).
  void stopOwnedBy(const Component* owner);
  /// Stops, in one pass, every routine owned in a scene that is being unloaded,
  /// so its components' own stops need no search each.
  void stopAllIn(const Scene& scene);
  size_t running() const;
  /// While held, stopped routines are only marked; they are freed in one pass at
  /// the release (a scene unload stops thousands at once).
  void holdSweeps() { ++depth_; }
  void releaseSweeps() {
    if (--depth_ == 0) sweep();
  }

 private:
  struct Entry {
    Ref<Component> owner;
    const Component* ownerKey;
    Routine::Handle handle;
    bool cancelled = false;
  };
  /// Advances the innermost active routine of a chain; true when the chain ended.
  bool advance(Routine::Handle h);
  bool ready(const Routine::promise_type& p) const;
  void sweep();

  const Clock& clock_;
  std::vector<Entry> entries_;
  int depth_ = 0;  // >0 while tick() or start() is resuming
};

}  // namespace qv
