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
  float speed = 4;  // velocity; a dash goes three times as fast
  float SD = 2;     // velocity while arrows are slowed
  int homing = 0;   // re-aims done
  int homingLimit = 2;
  float homingtime = 1.5f;  // seconds between re-aims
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
