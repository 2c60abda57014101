/*
 * Builds Box2D fixtures from circles, polygons and point chains. Every input point goes through
 * point() into the body's frame before it is tested, so tolerances apply to the final size, not
 * the local one. Polygons take the longest path: cleanOutline, convexHull, then one addConvex call
 * if already convex, else one per triangle from triangulate. Each fixture gets its own copy of
 * def_ and is appended to out_; the shapes can live on the stack because CreateFixture clones
 * them.
 */
#include "engine/physics/fixture_builder.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace qv {
namespace {

// Shapes are rebuilt while the game runs (scale tweens, spawns from contact
// hooks): their scratch lists come from the block pool.
using Points = PoolVector<b2Vec2>;

// Box2D welds points closer than half a slop and asserts on polygons with less
// than three points or no area; stay clear of both with a full slop.
constexpr float kWeld = b2_linearSlop;
constexpr float kMinArea = b2_linearSlop * b2_linearSlop;

float cross(b2Vec2 a, b2Vec2 b) { return a.x * b.y - a.y * b.x; }

// Shoelace sum, positive for counter-clockwise order: (0,0) (2,0) (2,1) (0,1) adds 0 + 2 + 2 + 0,
// so the area is 2.
float signedArea(const Points& p) {
  float a = 0;
  for (size_t i = 0; i < p.size(); ++i) a += cross(p[i], p[(i + 1) % p.size()]);
  return 0.5f * a;
}

// Drops points that sit on their neighbour or on the line through both neighbours.
Points cleanOutline(Points p) {
  bool changed = true;
  while (changed && p.size() >= 3) {
    changed = false;
    for (size_t i = 0; i < p.size() && p.size() >= 3; ++i) {
      const b2Vec2 prev = p[(i + p.size() - 1) % p.size()];
      const b2Vec2 next = p[(i + 1) % p.size()];
      const b2Vec2 e1 = p[i] - prev;
      const b2Vec2 e2 = next - p[i];
      const float l1 = e1.Length(), l2 = e2.Length();
      // The cross product is l1 * l2 * sin(angle), so this limit is on the angle alone, whatever
      // the edge lengths. It also catches spikes that fold straight back.
      if (l1 < kWeld || l2 < kWeld || std::fabs(cross(e1, e2)) < 1e-4f * l1 * l2) {
        p.erase(p.begin() + static_cast<long>(i));
        changed = true;
        // Start over, since both neighbours of the removed point now have a new edge to test.
        break;
      }
    }
  }
  return p;
}

// Counter-clockwise hull without collinear points (Andrew's monotone chain).
Points convexHull(Points p) {
  std::sort(p.begin(), p.end(), [](b2Vec2 a, b2Vec2 b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  if (p.size() < 3) return p;
  Points h(2 * p.size());
  size_t k = 0;
  for (size_t i = 0; i < p.size(); ++i) {
    while (k >= 2 && cross(h[k - 1] - h[k - 2], p[i] - h[k - 2]) <= 0) --k;
    h[k++] = p[i];
  }
  // t keeps the upper chain from popping the finished lower one.
  for (size_t i = p.size() - 1, t = k + 1; i > 0; --i) {
    while (k >= t && cross(h[k - 1] - h[k - 2], p[i - 1] - h[k - 2]) <= 0) --k;
    h[k++] = p[i - 1];
  }
  // The walk ends on its starting point, so the repeat is cut. Collinear input leaves two points,
  // which callers reject.
  h.resize(k - 1);
  return h;
}

// Needs a, b, c counter-clockwise; a point on the border counts as inside.
bool inTriangle(b2Vec2 q, b2Vec2 a, b2Vec2 b, b2Vec2 c) {
  return cross(b - a, q - a) >= 0 && cross(c - b, q - b) >= 0 && cross(a - c, q - c) >= 0;
}

// Ear clipping of a simple outline; false when the outline has no ear (it crosses itself).
bool triangulate(Points p, PoolVector<std::array<b2Vec2, 3>>& tris) {
  // The corner and inside tests below assume counter-clockwise order.
  if (signedArea(p) < 0) std::reverse(p.begin(), p.end());
  PoolVector<size_t> idx(p.size());
  for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
  while (idx.size() > 3) {
    const size_t m = idx.size();
    bool clipped = false;
    for (size_t i = 0; i < m && !clipped; ++i) {
      const size_t a = idx[(i + m - 1) % m], b = idx[i], c = idx[(i + 1) % m];
      if (cross(p[b] - p[a], p[c] - p[b]) <= 0) continue;  // reflex corner
      bool blocked = false;
      for (size_t j : idx) {
        if (j == a || j == b || j == c) continue;
        if (inTriangle(p[j], p[a], p[b], p[c])) {
          blocked = true;
          break;
        }
      }
      if (blocked) continue;
      tris.push_back({p[a], p[b], p[c]});
      idx.erase(idx.begin() + static_cast<long>(i));
      clipped = true;
    }
    // tris may already hold some ears here; the caller must clear it.
    if (!clipped) return false;
  }
  tris.push_back({p[idx[0]], p[idx[1]], p[idx[2]]});
  return true;
}

}  // namespace

FixtureBuilder::FixtureBuilder(b2Body& body, const b2FixtureDef& def, const glm::mat4& toBody,
                               PoolVector<b2Fixture*>& out)
    : body_(body), def_(def), toBody_(toBody), out_(out) {}

b2Vec2 FixtureBuilder::point(glm::vec2 local) const {
  const glm::vec4 p = toBody_ * glm::vec4(local, 0.0f, 1.0f);
  return {p.x, p.y};
}

float FixtureBuilder::length(float local) const {
  // The columns' lengths are the axis scales, free of rotation: scale (2, 3) turns 0.5 into 1.5.
  const float sx = glm::length(glm::vec2(toBody_[0]));
  const float sy = glm::length(glm::vec2(toBody_[1]));
  return local * std::max(sx, sy);
}

void FixtureBuilder::addCircle(glm::vec2 centre, float radius) {
  const float r = length(radius);
  // Written as a negation so that NaN is refused too.
  if (!(r > 0) || !std::isfinite(r)) return;
  b2CircleShape shape;
  shape.m_p = point(centre);
  shape.m_radius = r;
  b2FixtureDef def = def_;
  def.shape = &shape;
  out_.push_back(body_.CreateFixture(&def));
}

void FixtureBuilder::addPolygon(std::span<const glm::vec2> outline, float edgeRadius) {
  Points pts;
  pts.reserve(outline.size());
  for (glm::vec2 p : outline) {
    const b2Vec2 q = point(p);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    pts.push_back(q);
  }
  pts = cleanOutline(std::move(pts));
  if (pts.size() < 3) return;
  const Points hull = convexHull(pts);
  if (hull.size() < 3) return;
  const float hullArea = signedArea(hull);
  if (hullArea < kMinArea) return;
  const float radius = std::max(b2_polygonRadius, length(edgeRadius));
  // A hull covers every notch, so equal areas mean convex. A 2x2 square missing a 1x1 corner has
  // area 3 against a hull of 3.5 and gets split.
  const bool convex = std::fabs(std::fabs(signedArea(pts)) - hullArea) <= 1e-4f * hullArea;
  if (convex && hull.size() <= b2_maxPolygonVertices) {
    addConvex(hull, radius);
    return;
  }
  PoolVector<std::array<b2Vec2, 3>> tris;
  if (!triangulate(pts, tris)) {
    // A self-crossing outline: its hull is the best guess left.
    tris.clear();
    // A fan from one corner is valid because the hull is convex.
    for (size_t i = 1; i + 1 < hull.size(); ++i) tris.push_back({hull[0], hull[i], hull[i + 1]});
  }
  for (const auto& t : tris) addConvex({t[0], t[1], t[2]}, radius);
}

void FixtureBuilder::addConvex(const PoolVector<b2Vec2>& pts, float radius) {
  // Last guard before Box2D: distinct points, a real area, at most 8 corners.
  const Points hull = convexHull(pts);
  if (hull.size() < 3 || hull.size() > b2_maxPolygonVertices || signedArea(hull) < kMinArea) return;
  for (size_t i = 0; i < hull.size(); ++i) {
    for (size_t j = i + 1; j < hull.size(); ++j) {
      // Box2D would weld such corners and could be left with fewer than three, so this piece is
      // skipped; other triangles still go in.
      if (b2Distance(hull[i], hull[j]) < kWeld) return;
    }
  }
  b2PolygonShape shape;
  shape.Set(hull.data(), static_cast<int32>(hull.size()));
  shape.m_radius = radius;
  b2FixtureDef def = def_;
  def.shape = &shape;
  out_.push_back(body_.CreateFixture(&def));
}

void FixtureBuilder::addEdges(std::span<const glm::vec2> points) {
  Points pts;
  for (glm::vec2 p : points) {
    const b2Vec2 q = point(p);
    if (!std::isfinite(q.x) || !std::isfinite(q.y)) return;
    // Measured from the last point kept, so tiny steps add up: with a 0.005 slop, x = 0, 0.004,
    // 0.008 keeps the first and third.
    if (pts.empty() || b2Distance(pts.back(), q) >= kWeld) pts.push_back(q);
  }
  // The chain stays open: n points give n - 1 segments, and fewer than two give none.
  for (size_t i = 0; i + 1 < pts.size(); ++i) {
    b2EdgeShape shape;
    shape.SetTwoSided(pts[i], pts[i + 1]);
    b2FixtureDef def = def_;
    def.shape = &shape;
    out_.push_back(body_.CreateFixture(&def));
  }
}

}  // namespace qv
