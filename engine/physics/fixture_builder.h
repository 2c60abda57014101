#pragma once
// Turns a collider's shapes, given in its object's local space, into Box2D
// fixtures on the host body. Box2D asserts on degenerate input, so every shape is
// checked here first: too-small or collapsed shapes are skipped (no fixture),
// concave or many-sided polygons are split into triangles.
#include <box2d/box2d.h>

#include <glm/glm.hpp>
#include <span>

#include "engine/core/block_pool.h"

namespace qv {

class FixtureBuilder {
 public:
  /// toBody maps the collider's object space (metres) into the host body's frame.
  FixtureBuilder(b2Body& body, const b2FixtureDef& def, const glm::mat4& toBody, PoolVector<b2Fixture*>& out);

  /// A point of the object's local space, in the body's frame.
  b2Vec2 point(glm::vec2 local) const;
  /// A local length scaled by the larger axis of the scale (circles stay round).
  float length(float local) const;

  /// Circle at a local centre; radius <= 0 or collapsed by scale adds nothing.
  void addCircle(glm::vec2 centre, float radius);
  /// A closed outline in order (either winding); edgeRadius rounds and grows it.
  void addPolygon(std::span<const glm::vec2> outline, float edgeRadius = 0);
  /// Two-sided segments through the points; near-duplicate points are dropped.
  void addEdges(std::span<const glm::vec2> points);

 private:
  void addConvex(const PoolVector<b2Vec2>& hull, float radius);
  b2Body& body_;
  b2FixtureDef def_;
  glm::mat4 toBody_;
  PoolVector<b2Fixture*>& out_;
};

}  // namespace qv
