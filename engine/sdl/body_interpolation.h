#pragma once
// Smooth drawing of physics bodies between fixed steps. After every physics
// step (this system runs later in the step than the physics world) it records
// each moving body's position; drawing places a body at
// lerp(previous, latest, accumulator / fixed step). The simulation is never
// touched: drawing adds an offset to what the transforms say.
#include <glm/glm.hpp>
#include <unordered_map>

#include "engine/core/engine.h"
#include "engine/core/ref.h"

namespace qv::sdl {

class BodyInterpolation : public EngineSystem {
 public:
  explicit BodyInterpolation(Engine& e) : engine_(e) {}

  void fixedStep(float dt) override;
  void frameStep(float dt, float unscaledDt) override;
  void objectDestroyed(GameObject& obj) override { states_.erase(&obj); }
  /// After the physics world (order 0) and anything else stepped with it.
  int order() const override { return 1000; }

  /// 0..1: how far the frame has run into the next fixed step.
  float alpha() const { return alpha_; }
  /// World offset to draw `obj` (and its children) at; zero for objects not
  /// carried by a body or moved by code since the last step.
  glm::vec3 offsetFor(const GameObject& obj) const;

  /// Off: bodies draw where the simulation left them.
  bool enabled = true;

 private:
  struct State {
    glm::vec3 prev, curr;
  };
  Engine& engine_;
  std::unordered_map<const GameObject*, State> states_;
  double accumulator_ = 0;
  int stepsThisFrame_ = 0;
  float alpha_ = 0;
};

}  // namespace qv::sdl
