/*
 * Turns the arrow for its launch edge at once, sets it flying at 3 units per second after a
 * second's pause, and on trigger contact either ends it at the character or parents it to the
 * ground or wall it reached.
 */
#include "game/arrows/rare_arrow.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/arrows/arrow_rules.h"
#include "game/run/run_names.h"

void RareArrow::start() { startRoutine(Fly()); }

qv::Routine RareArrow::Fly() {
  glm::vec2 v{0, 0};
  switch (arrowType) {
    case ArrowType::top:
      transform().setRotation(transform().rotation() + 180);
      v = {0, -3};
      break;
    case ArrowType::right:
      transform().setRotation(transform().rotation() + 90);
      v = {-3, 0};
      break;
    case ArrowType::left:
      transform().setRotation(transform().rotation() - 90);
      v = {3, 0};
      break;
  }
  co_await qv::wait(1.0f);
  // Contact can come during the pause; without this test an arrow already parented would start to
  // fly.
  if (!stuck_)
    if (auto* b = rg2d.get()) b->setVelocity(v);
}

void RareArrow::onTriggerEnter(qv::Collider2D& other) {
  qv::GameObject& o = other.gameObject();
  if (arrows::hitsCharacter(other)) {
    arrows::endClosed(gameObject(), kaihiCheck);
  } else if (o.compareTag(tag::Ground) || o.compareTag(tag::RightWall) || o.compareTag(tag::LeftWall)) {
    transform().setParent(&o.transform(), true);
    if (auto* b = rg2d.get()) b->setVelocity({0, 0});
    stuck_ = true;
  }
}
