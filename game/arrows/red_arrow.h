#pragma once
// Red arrow: flies at the target, then re-aims with a shake and a dash, up to
// homingLimit times.
#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/arrows/arrow_motion.h"

class KaihiCheck;
namespace qv {
class Rigidbody2D;
}

class RedArrow : public qv::Behaviour {
 public:
  enum class ArrowType { top = 0, right = 1, left = 2 };

  qv::Ref<qv::Rigidbody2D> rg2d;
  // Template values: 0 until the template sets them.
  float speed = 0;       // a velocity: units/s; a dash goes three times as fast
  float SD = 0;          // units/s while arrows are slowed
  int homing = 0;        // re-aims done
  int homingLimit = 0;   // re-aims allowed
  float homingtime = 0;  // seconds of flight between re-aims
  qv::Ref<qv::AudioSource> syun;
  ArrowType arrowType = ArrowType::top;
  qv::Ref<KaihiCheck> kaihiCheck;
  qv::Ref<qv::SpriteRenderer> spriteRenderer;
  qv::Ref<qv::GameObject> look;  // the drawn part, shaken before a dash

  void start() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;

  bool moving() const { return moving_; }

 private:
  qv::Routine Begin();
  qv::Routine tossin();
  glm::vec2 aimAtTarget();
  bool moving_ = false;
  float timer_ = 0;
  arrows::AllBlackLook look_;
};
