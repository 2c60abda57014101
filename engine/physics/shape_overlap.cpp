#include "engine/physics/shape_overlap.h"

#include <algorithm>
#include <cfloat>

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

}  // namespace

bool shapesOverlap(const b2Shape& a, int32 childA, const b2Shape& b, int32 childB, const b2Transform& xfA,
                   const b2Transform& xfB) {
  if (a.GetType() == b2Shape::e_polygon && b.GetType() == b2Shape::e_polygon) {
    const auto& pa = static_cast<const b2PolygonShape&>(a);
    const auto& pb = static_cast<const b2PolygonShape&>(b);
    // Convex polygons: cores apart by at least the largest gap, overlapping when it is negative.
    const float apart = pa.m_radius + pb.m_radius + kSure;
    const b2Transform bInA = b2MulT(xfA, xfB);
    float gap = largestGap(pa, pb, bInA, apart);
    if (gap <= apart) gap = std::max(gap, largestGap(pb, pa, b2MulT(xfB, xfA), apart));
    if (gap < -kSure) return true;
    if (gap > apart) return false;
  }
  return b2TestOverlap(&a, childA, &b, childB, xfA, xfB);
}

}  // namespace qv
