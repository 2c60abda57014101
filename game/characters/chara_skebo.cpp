/*
 * Turns the character to the surface it touches in beforeCommon, then in fixedUpdate uses that
 * rotation to choose the crawl axis and pushes along gravity toward the surface.
 */
#include "game/characters/chara_skebo.h"

#include <cmath>

#include "engine/physics/rigidbody_2d.h"

void CharaSkebo::beforeCommon() {
  // First match wins; in the air the last surface's pull stays.
  if (isRightWall) {
    transform().setRotation(90);
    gravity = {1, 0};
  } else if (isLeftWall) {
    transform().setRotation(270);
    gravity = {-1, 0};
  } else if (isCeil) {
    transform().setRotation(180);
    gravity = {0, 1};
  } else if (isGround) {
    transform().setRotation(0);
    gravity = {0, -1};
  }
}

void CharaSkebo::fixedUpdate() {
  // Rounding takes 269.99 to 270, and adding 360 brings -90 to 270, so the exact cases still
  // match.
  const int angle = static_cast<int>(std::lround(transform().rotation())) % 360;
  glm::vec3 p = transform().position();
  switch ((angle + 360) % 360) {
    case 0:
      p.x += x;
      break;
    case 90:
      p.y += y;
      break;
    case 180:
      p.x -= x;
      break;
    case 270:
      p.y -= y;
      break;
    default:
      break;
  }
  transform().setPosition(p);
  if (auto* rb = rg2d.get()) rb->addForce(gravityPower * gravity, qv::ForceMode2D::Force);
}
