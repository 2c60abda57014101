/*
 * Pushes a physics body diagonally at its start and once more on a character's touch, while a
 * per-frame check trims its speed.
 */
#include "game/events/ground/kicked_ball.h"

#include "engine/core/game_object.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "game/run/run_names.h"

void BallManager::start() {
  if (auto* rb = rg2d.get()) rb->addForce({speed, speed});
}

void BallManager::update() {
  qv::Rigidbody2D* rb = rg2d.get();
  if (!rb) return;
  glm::vec2 v = rb->velocity();
  velx = v.x;
  vely = v.y;
  if (velx > velLimitX) v.x = velLimitX;
  if (vely > velLimitY) v.y = velLimitY;
  // Writes back only when a cap applied, leaving the body alone otherwise. With a velLimitX of 6,
  // a velocity of (8, -9) becomes (6, -9), and velx still holds 8.
  if (v.x != velx || v.y != vely) rb->setVelocity(v);
}

void BallManager::onTriggerEnter(qv::Collider2D& other) {
  if (a || !other.gameObject().compareTag(tag::Character)) return;
  if (auto* rb = rg2d.get()) rb->addForce({speed, speed});
  a = true;
}
