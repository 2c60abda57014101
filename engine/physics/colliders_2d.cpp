/*
 * Each setter stores its value before calling shapeChanged(), and buildShapes() hands the stored
 * geometry, moved by offset(), to the fixture builder.
 */
#include "engine/physics/colliders_2d.h"

#include <utility>

#include "engine/physics/fixture_builder.h"

namespace qv {

void BoxCollider2D::setSize(glm::vec2 s) {
  size_ = s;
  shapeChanged();
}

void BoxCollider2D::setEdgeRadius(float r) {
  // Negative input is stored as 0, so the builder never gets a radius below zero from here.
  edgeRadius_ = r < 0 ? 0 : r;
  shapeChanged();
}

void BoxCollider2D::buildShapes(FixtureBuilder& builder) const {
  const glm::vec2 h = size_ * 0.5f;
  const glm::vec2 o = offset();
  // Counter-clockwise from the lower left for a positive size: size (2, 1) at offset (3, 0) gives
  // (2, -0.5), (4, -0.5), (4, 0.5), (2, 0.5).
  const glm::vec2 corners[] = {o + glm::vec2(-h.x, -h.y), o + glm::vec2(h.x, -h.y), o + glm::vec2(h.x, h.y),
                               o + glm::vec2(-h.x, h.y)};
  builder.addPolygon(corners, edgeRadius_);
}

void CircleCollider2D::setRadius(float r) {
  radius_ = r;
  shapeChanged();
}

void CircleCollider2D::buildShapes(FixtureBuilder& builder) const { builder.addCircle(offset(), radius_); }

void PolygonCollider2D::setPoints(std::vector<glm::vec2> pts) {
  points_ = std::move(pts);
  shapeChanged();
}

void PolygonCollider2D::buildShapes(FixtureBuilder& builder) const {
  PoolVector<glm::vec2> outline(points_.begin(), points_.end());
  // Only the copy is shifted; moving points_ itself would add the offset again on each build.
  for (glm::vec2& p : outline) p += offset();
  builder.addPolygon(outline);
}

void EdgeCollider2D::setPoints(std::vector<glm::vec2> pts) {
  points_ = std::move(pts);
  shapeChanged();
}

void EdgeCollider2D::buildShapes(FixtureBuilder& builder) const {
  PoolVector<glm::vec2> line(points_.begin(), points_.end());
  for (glm::vec2& p : line) p += offset();
  // The point count is not checked in this class, so an empty or one-point list reaches addEdges()
  // as it is.
  builder.addEdges(line);
}

}  // namespace qv
