/*
 * Glides to an aim point chosen at start and ends in one of three ways: on the character, on the
 * surface that matches its fireType, or at the end of the glide. Only the surface contact leaves a
 * fire behind.
 */
#include "game/arrows/fire_arrow.h"

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/tween/transform_tweens.h"
#include "game/arrows/arrow_motion.h"
#include "game/arrows/arrow_rules.h"
#include "game/run/run_names.h"

void FireArrow::start() {
  arrows::slowAtLaunch(speed, SD);
  const glm::vec3 aim = fireType == FIreType::top ? arrows::aimFromTop(RandomMin, RandomMax, y)
                                                  : arrows::aimFromSide(x, RandomMin, RandomMax);
  arrows::turnAlong(gameObject(), arrows::towards(transform().position(), aim));
  qv::GameObject* self = &gameObject();
  // Reaching the aim without touching the surface removes the arrow with no fire.
  qv::Tweens::move(gameObject(), aim, speed).onComplete([self] { qv::engine().destroy(self); });
}

void FireArrow::leaveFire(float rotation) {
  // The first contact decides: a second surface touched before the arrow is gone must not leave
  // another fire.
  if (done_) return;
  done_ = true;
  if (firePrefab) {
    const glm::vec3 p = transform().position();
    qv::engine().spawn(firePrefab, {p.x, p.y, 0}, rotation);
  }
  qv::engine().destroy(&gameObject());
}

void FireArrow::onTriggerEnter(qv::Collider2D& other) {
  const qv::GameObject& o = other.gameObject();
  if (arrows::hitsCharacter(other)) {
    // Keeps a surface contact that follows the hit from still leaving a fire.
    done_ = true;
    qv::engine().destroy(&gameObject());
  } else if (o.compareTag(tag::Ground) && fireType == FIreType::top) {
    leaveFire(0);
  } else if (o.compareTag(tag::RightWall) && fireType == FIreType::left) {
    leaveFire(90);
  } else if (o.compareTag(tag::LeftWall) && fireType == FIreType::right) {
    leaveFire(-90);
  }
}
