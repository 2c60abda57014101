#pragma once
// Green arrow: zig-zags along two alternating legs until it leaves the stage.
#include <glm/glm.hpp>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/arrows/arrow_motion.h"

class KaihiCheck;

class GreenArrow : public qv::Behaviour {
 public:
  enum class ArrowType { top = 0, right = 1, left = 2 };

  // Template values: 0 until the template sets them.
  glm::vec3 bendR{0.0f}, bendL{0.0f};  // the two legs, world units
  float speed = 0;                     // a time, not a velocity: seconds per leg
  float SD = 0;                        // seconds per leg while arrows are slowed
  ArrowType arrowType = ArrowType::top;
  qv::Ref<KaihiCheck> kaihiCheck;
  qv::Ref<qv::SpriteRenderer> spriteRenderer;

  void start() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;

  /// Legs finished so far.
  int legs() const { return legs_; }

 private:
  qv::Routine Fly();
  void leg(bool right);
  int legs_ = 0;
  arrows::AllBlackLook look_;
};
