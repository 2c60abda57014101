#pragma once
// Yellow arrow: places itself on its edge, flies diagonally, bounces off two
// stage surfaces, then turns black and leaves through the walls.
#include <array>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/arrows/arrow_motion.h"

class KaihiCheck;
namespace qv {
class Rigidbody2D;
class Collider2D;
}  // namespace qv

class YellowArrows : public qv::Behaviour {
 public:
  enum class ArrowType { top = 0, right = 1, left = 2 };

  qv::Ref<qv::Rigidbody2D> rg2d;
  float speed = 0;                      // a velocity: units/s along each axis (template value)
  float SD = 0;                         // units/s from the first bounce on while arrows are slowed
  qv::Ref<qv::GameObject> YellowArrow;  // the container, destroyed at the end
  qv::Ref<qv::Collider2D> coll;         // the bounce collider
  int reflectCount = 0;
  qv::Ref<qv::FeedbackSet> reflectFeel;
  std::array<int, 13> StartX{-5, -4, -3, -2, -1, 0, 1, 2, 3, 4, 5, 6, 7};
  std::array<float, 8> StartY{-0.5f, 0, 1, 2, 3, 4, 5, 6};
  ArrowType arrowType = ArrowType::top;
  qv::Ref<KaihiCheck> kaihiCheck;
  qv::Ref<qv::SpriteRenderer> spriteRenderer;

  /// Places the arrow on its edge as soon as it is spawned.
  void awake() override;
  void start() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;
  void onCollisionExit(qv::Collision2D& c) override;

  glm::vec2 direction() const { return {dx_, dy_}; }
  /// The bounces are over: the arrow flies out through everything.
  bool outbound() const { return outbound_; }

 private:
  qv::Routine Launch();
  float dx_ = 1, dy_ = -1;
  bool once_ = false;
  bool outbound_ = false;
  arrows::AllBlackLook look_;
};
