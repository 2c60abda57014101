/*
 * Contact and distance are two independent ends, and both destroy the whole object.
 */
#include "game/run/destroy_obj.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "game/run/run_names.h"

void DestroyObj::onTriggerEnter(qv::Collider2D& other) {
  if (other.gameObject().compareTag(tag::Character)) qv::engine().destroy(&gameObject());
}

void DestroyObj::update() {
  const glm::vec3 p = transform().position();
  // Strictly beyond 8 on either axis: 8 stays, -8.1 goes.
  if (std::abs(p.y) > 8 || std::abs(p.x) > 8) qv::engine().destroy(&gameObject());
}
