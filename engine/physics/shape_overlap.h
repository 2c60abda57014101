#pragma once
// Whether two shapes touch, with b2TestOverlap's answer. Two polygons are first
// put through a separating-axis test, which settles clear overlaps and clear
// gaps without the distance routine; only a pair whose cores come within a
// millimetre of the touching distance asks Box2D. Other shapes always ask it.
#include <box2d/box2d.h>

namespace qv {

/// A shape at its pose, with what the tests need of it worked out once: a
/// search tests one shape against many.
struct PlacedShape {
  PlacedShape(const b2Shape& s, int32 child, const b2Transform& xf);
  /// A rectangle as its world centre, its first two edge normals and the distances to those edges.
  struct Box {
    b2Vec2 c, u, v;
    float hu, hv;
  };
  /// Whether s is a rectangle, and then where it stands at xf.
  static bool rectangle(const b2Shape& s, const b2Transform& xf, Box& out);
  const b2Shape& shape;
  int32 child;
  b2Transform xf;
  bool isBox = false;
  Box box{};
};

bool shapesOverlap(const PlacedShape& a, const b2Shape& b, int32 childB, const b2Transform& xfB);
/// The same with b's rectangle worked out once for many tests (PlacedShape::rectangle
/// at xfB), or null where b is no rectangle.
bool shapesOverlap(const PlacedShape& a, const b2Shape& b, int32 childB, const b2Transform& xfB,
                   const PlacedShape::Box* boxB);
bool shapesOverlap(const b2Shape& a, int32 childA, const b2Shape& b, int32 childB, const b2Transform& xfA,
                   const b2Transform& xfB);

}  // namespace qv
