#pragma once
// Drives every running tween once per frame, after update() and the routines
// (step 4 of the frame). Tweens advance in creation order, so runs replay
// exactly; one created during a frame first advances on the next frame, like
// a routine's wait. A tween belongs to its target and dies with it silently.
#include <cstddef>
#include <memory>
#include <vector>

#include "engine/core/engine.h"
#include "engine/tween/tween_node.h"

namespace qv {

class Tween;

class TweenSystem : public EngineSystem {
 public:
  explicit TweenSystem(Engine& engine) : engine_(engine) {
    nodes_.reserve(64);  // tweens start from hooks all through play: no growth on the first ones
  }
  ~TweenSystem() override;

  /// The current engine's tween system (made on first use).
  static TweenSystem& current();

  /// Takes ownership of a new node and returns its handle. Used by the tween
  /// factories; wrappers for new targets build a node and hand it in here.
  Tween add(std::shared_ptr<TweenNode> node);

  /// Kills every tween and sequence whose target is `target`; with complete,
  /// each first jumps to its end value and fires onComplete.
  void kill(const Object& target, bool complete = false);
  /// Jumps every tween of `target` to its end and fires onComplete; same as kill(target, true).
  void complete(const Object& target) { kill(target, true); }
  /// True while any tween or sequence of `target` runs (delays count as running).
  bool isTweening(const Object& target) const;
  /// Running tweens and sequences driven by the system (those inside a
  /// sequence count as part of it).
  size_t activeCount() const;
  /// Kills everything at once without callbacks (a scene reset).
  void killAll();

  Engine& engine() { return engine_; }

  // --- EngineSystem ------------------------------------------------------------
  /// dt is scaled game time; tweens set to ignore the time scale take unscaledDt.
  void frameStep(float dt, float unscaledDt) override;
  /// Drops, without callbacks, the tweens of the object and of its components.
  void objectDestroyed(GameObject& obj) override;
  /// While a scene goes, tweens are found by target through an index made once,
  /// and swept once at the end, instead of a search of every tween per object.
  void sceneUnloading(Scene& scene) override;
  void sceneUnloaded(Scene& scene) override;

 private:
  void sweep();
  void markDeadFor(const Object& key);

  struct Keyed {
    const Object* key;
    TweenNode* node;
  };
  std::vector<Keyed> byTarget_;  // while unloading: every node with a target, by target
  size_t indexedEnd_ = 0;        // nodes_ from here on were added since and are searched directly
  int unloading_ = 0;

  Engine& engine_;
  std::vector<std::shared_ptr<TweenNode>> nodes_;
  int depth_ = 0;  // >0 while tweens run; removal waits for the sweep
};

}  // namespace qv
