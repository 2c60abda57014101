#pragma once
// The concrete collider shapes. Sizes are in the object's local space, in
// metres before the object's world scale is applied.
#include <vector>

#include "engine/physics/collider_2d.h"

namespace qv {

/// An axis-aligned box in local space (rotates and scales with the object).
class BoxCollider2D : public Collider2D {
 public:
  /// Full width and height, metres; 1 x 1 by default.
  glm::vec2 size() const { return size_; }
  void setSize(glm::vec2 s);
  /// Rounds the corners and grows the box outward by this radius, metres.
  float edgeRadius() const { return edgeRadius_; }
  void setEdgeRadius(float r);

 protected:
  void buildShapes(FixtureBuilder& builder) const override;

 private:
  glm::vec2 size_{1.0f};
  float edgeRadius_ = 0;
};

/// A circle; under non-uniform scale it takes the larger axis.
class CircleCollider2D : public Collider2D {
 public:
  /// Radius in metres; 0.5 by default.
  float radius() const { return radius_; }
  void setRadius(float r);

 protected:
  void buildShapes(FixtureBuilder& builder) const override;

 private:
  float radius_ = 0.5f;
};

/// A closed outline, convex or not (concave ones are split into triangles).
class PolygonCollider2D : public Collider2D {
 public:
  /// Outline points in order, either winding; fewer than three make no fixture.
  const std::vector<glm::vec2>& points() const { return points_; }
  void setPoints(std::vector<glm::vec2> pts);

 protected:
  void buildShapes(FixtureBuilder& builder) const override;

 private:
  std::vector<glm::vec2> points_;
};

/// An open line of two-sided segments (floors, walls, slopes).
class EdgeCollider2D : public Collider2D {
 public:
  /// At least two points; (-0.5, 0) to (0.5, 0) by default.
  const std::vector<glm::vec2>& points() const { return points_; }
  void setPoints(std::vector<glm::vec2> pts);

 protected:
  void buildShapes(FixtureBuilder& builder) const override;

 private:
  std::vector<glm::vec2> points_{{-0.5f, 0.0f}, {0.5f, 0.0f}};
};

}  // namespace qv
