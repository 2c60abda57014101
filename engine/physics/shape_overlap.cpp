#include "engine/physics/shape_overlap.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace qv {
namespace {

// Further from the touching distance than this, the separating-axis answer
// stands whatever either computation rounds.
constexpr float kSure = 1e-3f;

// The largest gap between the two cores along one of a's edge normals, with b
// given in a's frame (negative: they overlap along every one of them). Stops
// early once a gap beyond `enough` is found.
float largestGap(const b2PolygonShape& a, const b2PolygonShape& b, const b2Transform& bInA, float enough) {
  b2Vec2 vb[b2_maxPolygonVertices];
  for (int32 j = 0; j < b.m_count; ++j) vb[j] = b2Mul(bInA, b.m_vertices[j]);
  float largest = -FLT_MAX;
  for (int32 i = 0; i < a.m_count; ++i) {
    const b2Vec2 n = a.m_normals[i];
    float nearest = b2Dot(n, vb[0]);
    for (int32 j = 1; j < b.m_count; ++j) {
      const float d = b2Dot(n, vb[j]);
      nearest = d < nearest ? d : nearest;
    }
    const float gap = nearest - b2Dot(n, a.m_vertices[i]);
    if (gap > enough) return gap;
    largest = gap > largest ? gap : largest;
  }
  return largest;
}

using Box = PlacedShape::Box;

bool asBox(const b2PolygonShape& p, const b2Transform& xf, Box& box) {
  // Opposite normals exactly opposite (SetAsBox turns one set of them, so they
  // are) make a parallelogram, square corners a rectangle, whose centroid is
  // its centre, as far from each edge as from the one across.
  const b2Vec2* n = p.m_normals;
  if (p.m_count != 4 || n[2].x != -n[0].x || n[2].y != -n[0].y || n[3].x != -n[1].x || n[3].y != -n[1].y ||
      std::abs(b2Dot(n[0], n[1])) > 1e-6f)
    return false;
  const b2Vec2 c = p.m_centroid;
  box = {b2Mul(xf, c), b2Mul(xf.q, n[0]), b2Mul(xf.q, n[1]), b2Dot(n[0], p.m_vertices[0] - c),
         b2Dot(n[1], p.m_vertices[1] - c)};
  return true;
}

// The separating-axis gap of two rectangles: the same largest gap as
// largestGap over both shapes' normals, from the two axes of each.
float boxGap(const Box& a, const Box& b) {
  const b2Vec2 d = b.c - a.c;
  auto along = [&d](b2Vec2 axis, float h, const Box& o) {
    return std::abs(b2Dot(d, axis)) - h - o.hu * std::abs(b2Dot(o.u, axis)) -
           o.hv * std::abs(b2Dot(o.v, axis));
  };
  return std::max(std::max(along(a.u, a.hu, b), along(a.v, a.hv, b)),
                  std::max(along(b.u, b.hu, a), along(b.v, b.hv, a)));
}

}  // namespace

PlacedShape::PlacedShape(const b2Shape& s, int32 child, const b2Transform& xf)
    : shape(s), child(child), xf(xf) {
  isBox = s.GetType() == b2Shape::e_polygon && asBox(static_cast<const b2PolygonShape&>(s), xf, box);
}

bool PlacedShape::rectangle(const b2Shape& s, const b2Transform& xf, Box& out) {
  return s.GetType() == b2Shape::e_polygon && asBox(static_cast<const b2PolygonShape&>(s), xf, out);
}

bool shapesOverlap(const PlacedShape& placed, const b2Shape& b, int32 childB, const b2Transform& xfB,
                   const Box* boxB) {
  const b2Shape& a = placed.shape;
  const b2Transform& xfA = placed.xf;
  if (a.GetType() == b2Shape::e_polygon && b.GetType() == b2Shape::e_polygon) {
    const auto& pa = static_cast<const b2PolygonShape&>(a);
    const auto& pb = static_cast<const b2PolygonShape&>(b);
    // Convex polygons: cores apart by at least the largest gap, overlapping when it is negative.
    const float apart = pa.m_radius + pb.m_radius + kSure;
    if (placed.isBox && boxB) {
      const float gap = boxGap(placed.box, *boxB);
      if (gap < -kSure) return true;
      if (gap > apart) return false;
      return b2TestOverlap(&a, placed.child, &b, childB, xfA, xfB);
    }
    const b2Transform bInA = b2MulT(xfA, xfB);
    float gap = largestGap(pa, pb, bInA, apart);
    if (gap <= apart) gap = std::max(gap, largestGap(pb, pa, b2MulT(xfB, xfA), apart));
    if (gap < -kSure) return true;
    if (gap > apart) return false;
  }
  return b2TestOverlap(&a, placed.child, &b, childB, xfA, xfB);
}

bool shapesOverlap(const PlacedShape& a, const b2Shape& b, int32 childB, const b2Transform& xfB) {
  Box bb;
  const bool isBox = a.isBox && PlacedShape::rectangle(b, xfB, bb);
  return shapesOverlap(a, b, childB, xfB, isBox ? &bb : nullptr);
}

bool shapesOverlap(const b2Shape& a, int32 childA, const b2Shape& b, int32 childB, const b2Transform& xfA,
                   const b2Transform& xfB) {
  return shapesOverlap(PlacedShape(a, childA, xfA), b, childB, xfB);
}

}  // namespace qv
