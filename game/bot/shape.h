#pragma once
// An object's colliders and body, looked up once and held by weak handles, and
// the box its collider covers on screen. The look-ups walk the object's
// components with a cast each; over every hazard every frame they cost more
// than the game's own frame.
#include <glm/glm.hpp>

#include "engine/core/ref.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace bot {

struct Shape {
  qv::Ref<qv::GameObject> obj;
  size_t components = 0;
  qv::Ref<qv::BoxCollider2D> box;
  qv::Ref<qv::CircleCollider2D> circle;
  qv::Ref<qv::PolygonCollider2D> polygon;
  qv::Ref<qv::EdgeCollider2D> edge;
  qv::Ref<qv::Rigidbody2D> body;

  /// Describes `o` as it is now, looking its parts up again when it is new or
  /// its component count changed (one added or removed).
  void track(qv::GameObject& o);
};

/// The collider's extent as a box in world units (shape, offset and scale), in
/// the object's own frame; false when it has no collider in play.
bool extentOf(const Shape& s, glm::vec2& centre, glm::vec2& half);

}  // namespace bot
