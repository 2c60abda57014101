#pragma once
// Blue arrow: shows a warning line for a second, then shoots straight.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/core/scene.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/routine/routine.h"
#include "game/arrows/arrow_motion.h"

class KaihiCheck;
namespace qv {
class Rigidbody2D;
}

class BlueArrow : public qv::Behaviour {
 public:
  enum class ArrowType { top = 0, right = 1, left = 2, ForceField = 3 };

  qv::Ref<qv::Rigidbody2D> rg2d;
  // Template values: 0 until the template sets them.
  int RandomMin = 0, RandomMax = 0;  // aim range of the free coordinate(s), upper bound excluded
  int x = 0, y = 0;                  // fixed aim coordinate
  float speed = 0;                   // a velocity: units/s after the warning
  float SD = 0;                      // units/s while arrows are slowed
  qv::Template blueLine;             // the warning line
  qv::Ref<qv::AudioSource> audioSource;
  ArrowType arrowType = ArrowType::top;
  qv::Ref<KaihiCheck> kaihiCheck;
  qv::Ref<qv::SpriteRenderer> spriteRenderer;

  void start() override;
  void update() override;
  void onTriggerEnter(qv::Collider2D& other) override;

  /// The warning line while it is shown.
  qv::Ref<qv::GameObject> line() const { return line_; }
  glm::vec2 direction() const { return dir_; }

 private:
  qv::Routine BlueStart();
  void end();
  qv::Ref<qv::GameObject> line_;
  glm::vec2 dir_{0, -1};
  arrows::AllBlackLook look_;
};
