#include "engine/sdl/body_interpolation.h"

#include <algorithm>

#include "engine/physics/rigidbody_2d.h"

namespace qv::sdl {

void BodyInterpolation::fixedStep(float) {
  ++stepsThisFrame_;
  engine_.forEachObject([&](GameObject& o) {
    auto* rb = o.getComponent<Rigidbody2D>();
    if (!rb || rb->bodyType() == BodyType2D::Static || !o.activeInHierarchy()) return;
    const glm::vec3 p = o.transform().position();
    auto [it, fresh] = states_.try_emplace(&o, State{p, p});
    if (!fresh) {
      it->second.prev = it->second.curr;
      it->second.curr = p;
    }
  });
}

void BodyInterpolation::frameStep(float dt, float) {
  // Mirror of the engine's accumulator: it gained this frame's scaled time and
  // lost one fixed step per step taken; the engine drops the rest at its cap.
  const double fixed = engine_.clock().fixedDeltaTime;
  accumulator_ += dt - stepsThisFrame_ * fixed;
  if (stepsThisFrame_ >= engine_.maxFixedStepsPerFrame) accumulator_ = 0;
  accumulator_ = std::clamp(accumulator_, 0.0, fixed);
  stepsThisFrame_ = 0;
  alpha_ = fixed > 0 ? static_cast<float>(accumulator_ / fixed) : 0.0f;
}

glm::vec3 BodyInterpolation::offsetFor(const GameObject& obj) const {
  if (!enabled) return glm::vec3(0);
  for (const GameObject* o = &obj; o; o = o->parentObject()) {
    auto it = states_.find(o);
    if (it == states_.end()) continue;
    const State& s = it->second;
    // Moved by code (a teleport, a tween) since the step: draw it where it is.
    if (glm::distance(o->transform().position(), s.curr) > 1e-4f) return glm::vec3(0);
    return glm::mix(s.prev, s.curr, alpha_) - s.curr;
  }
  return glm::vec3(0);
}

}  // namespace qv::sdl
