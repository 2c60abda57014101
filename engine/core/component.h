#pragma once
// Base of every behaviour and engine component attached to a scene object.
// The engine calls the hooks below; each hook's contract is stated next to it.
#include <cstdint>
#include <string>

#include "engine/core/object.h"
#include "engine/core/ref.h"

namespace qv {

class GameObject;
class Transform;
class Collider2D;
struct Collision2D;
class Routine;

class Component : public Object {
 public:
  ~Component() override = default;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;

  bool enabled() const { return enabled_; }
  /// Enabling or disabling calls onEnable / onDisable when the object is active.
  void setEnabled(bool on);
  /// Enabled, and its object active in the hierarchy.
  bool isActiveAndEnabled() const;

  /// Starts a timed sequence owned by this component: it runs at once up to its
  /// first wait and stops when this component is destroyed or its object is
  /// deactivated.
  void startRoutine(Routine routine);
  /// Stops every timed sequence this component started.
  void stopAllRoutines();

  /// The hooks the engine calls often. Each default body marks its hook as not
  /// overridden, so the engine stops calling it on this component: a component
  /// pays only for the hooks it overrides.
  enum class Hook : uint16_t {
    FixedUpdate = 1 << 0,
    Update = 1 << 1,
    LateUpdate = 1 << 2,
    TriggerEnter = 1 << 3,
    TriggerStay = 1 << 4,
    TriggerExit = 1 << 5,
    CollisionEnter = 1 << 6,
    CollisionStay = 1 << 7,
    CollisionExit = 1 << 8,
  };
  /// Moves whenever a component is added or destroyed or an object re-parented,
  /// so a lookup up the hierarchy may keep its answer while this stays put.
  static uint64_t hierarchyEpoch() { return epoch_; }
  static void hierarchyChanged() { ++epoch_; }

  /// Whether the hook is known to do nothing here (its default body ran once).
  bool skips(Hook h) const { return (unusedHooks_ & static_cast<uint16_t>(h)) != 0; }

  // --- hooks -------------------------------------------------------------
  /// Once, when the object first becomes live (spawned or its scene built), before
  /// the spawner's next line runs. Fields set by the template are in place.
  virtual void awake() {}
  /// Each time the component becomes enabled on an active object (after awake).
  virtual void onEnable() {}
  virtual void onDisable() {}
  /// Once, before the component's first frame: at the start of the next frame
  /// after spawning, so a spawner can still set fields right after spawning.
  virtual void start() {}
  /// Every fixed physics step (0.02 s of scaled time), before the world steps.
  virtual void fixedUpdate() { unused(Hook::FixedUpdate); }
  /// Every frame, before routines and tweens advance.
  virtual void update() { unused(Hook::Update); }
  /// Every frame, after routines and tweens.
  virtual void lateUpdate() { unused(Hook::LateUpdate); }
  /// Trigger contacts: begin, every physics step while touching, end.
  virtual void onTriggerEnter(Collider2D& /*other*/) { unused(Hook::TriggerEnter); }
  virtual void onTriggerStay(Collider2D& /*other*/) { unused(Hook::TriggerStay); }
  virtual void onTriggerExit(Collider2D& /*other*/) { unused(Hook::TriggerExit); }
  /// Solid contacts: begin, every physics step while touching, end.
  virtual void onCollisionEnter(Collision2D& /*c*/) { unused(Hook::CollisionEnter); }
  virtual void onCollisionStay(Collision2D& /*c*/) { unused(Hook::CollisionStay); }
  virtual void onCollisionExit(Collision2D& /*c*/) { unused(Hook::CollisionExit); }
  /// When the object (or this component) is destroyed, after onDisable.
  virtual void onDestroy() {}
  /// The window gained or lost the player's attention (focus loss, minimising).
  virtual void onApplicationFocus(bool /*focused*/) {}

  /// Keeps update() running while the engine is paused (pause menus, count-ins);
  /// such a component reads Time::wallDeltaTime(), the only clock that moves then.
  bool updatesWhilePaused = false;

 protected:
  /// A hook with nothing to do for a while (an effect that is not playing) may
  /// stop being called, and be called again once there is work. A hook woken in
  /// the middle of a pass is still called in that pass if its object comes later.
  void sleepHook(Hook h) { unused(h); }
  void wakeHook(Hook h);

 private:
  friend class GameObject;
  friend class Engine;
  friend class RoutineScheduler;
  void unused(Hook h);
  uint32_t liveRoutines_ = 0;  // entries in the routine scheduler owned by this component
  GameObject* owner_ = nullptr;
  uint16_t unusedHooks_ = 0;
  static inline uint64_t epoch_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // onEnable delivered and not yet matched by onDisable
  bool destroyed_ = false;
};

/// The game's behaviours are components with game logic; one name for both roles.
using Behaviour = Component;

}  // namespace qv
