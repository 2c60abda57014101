// The sensor search's overlap test must answer exactly as b2TestOverlap does:
// random boxes and polygons at random poses, plus pairs placed right at, just
// inside and just outside the touching distance, where the fast path hands over.
#include <box2d/b2_distance.h>
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

#include "engine/physics/shape_overlap.h"

using namespace qv;

namespace {

b2PolygonShape randomPolygon(std::mt19937& rng) {
  std::uniform_real_distribution<float> size(0.05f, 2.0f);
  b2PolygonShape s;
  if (rng() % 2) {
    s.SetAsBox(size(rng), size(rng), b2Vec2(size(rng) - 1, size(rng) - 1), size(rng));
    return s;
  }
  // Up to eight points around a centre, far enough apart that the hull keeps them all.
  std::vector<b2Vec2> pts;
  const int n = 3 + static_cast<int>(rng() % 6);
  const float r = size(rng), cx = size(rng) - 1, cy = size(rng) - 1;
  for (int i = 0; i < n; ++i) {
    const float t = 2 * b2_pi * (static_cast<float>(i) + 0.3f * (size(rng) - 1)) / static_cast<float>(n);
    pts.emplace_back(cx + r * std::cos(t), cy + r * std::sin(t));
  }
  s.Set(pts.data(), n);
  return s;
}

b2Transform randomPose(std::mt19937& rng, float spread) {
  std::uniform_real_distribution<float> u(-1, 1);
  return b2Transform(b2Vec2(u(rng) * spread, u(rng) * spread), b2Rot(u(rng) * b2_pi));
}

}  // namespace

TEST(ShapeOverlap, AgreesWithBox2dOnRandomPolygons) {
  std::mt19937 rng(7);
  int overlapping = 0;
  for (int i = 0; i < 200000; ++i) {
    const b2PolygonShape a = randomPolygon(rng), b = randomPolygon(rng);
    const b2Transform xa = randomPose(rng, 2), xb = randomPose(rng, 2);
    const bool want = b2TestOverlap(&a, 0, &b, 0, xa, xb);
    ASSERT_EQ(shapesOverlap(a, 0, b, 0, xa, xb), want) << "case " << i;
    overlapping += want;
  }
  // Both answers are well represented.
  EXPECT_GT(overlapping, 20000);
  EXPECT_LT(overlapping, 180000);
}

TEST(ShapeOverlap, AgreesWithBox2dAtTheTouchingDistance) {
  // Two unit boxes side by side, the gap swept through the polygon radii where
  // b2TestOverlap's answer flips, at several angles of the pair.
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  const float touching = 2 * b2_polygonRadius;
  for (float angle : {0.0f, 0.3f, 1.2f, 2.5f}) {
    const b2Rot q(angle);
    for (float offset :
         {-0.5f, -0.01f, -1e-3f, -1e-5f, 0.0f, 1e-6f, 1e-5f, 1e-4f, 1e-3f, 2e-3f, 0.01f, 0.5f}) {
      const float gap = touching + offset;
      const b2Transform xa(b2Vec2(1, 2), q);
      const b2Transform xb(xa.p + b2Mul(q, b2Vec2(1 + gap, 0.2f)), q);
      EXPECT_EQ(shapesOverlap(box, 0, box, 0, xa, xb), b2TestOverlap(&box, 0, &box, 0, xa, xb))
          << "angle " << angle << " offset " << offset;
    }
  }
  EXPECT_TRUE(shapesOverlap(box, 0, box, 0, b2Transform(b2Vec2(0, 0), b2Rot(0)),
                            b2Transform(b2Vec2(0.9f, 0), b2Rot(0))));
  EXPECT_FALSE(shapesOverlap(box, 0, box, 0, b2Transform(b2Vec2(0, 0), b2Rot(0)),
                             b2Transform(b2Vec2(1.1f, 0), b2Rot(0))));
}

TEST(ShapeOverlap, OtherShapesAskBox2d) {
  b2CircleShape c;
  c.m_radius = 0.5f;
  b2PolygonShape box;
  box.SetAsBox(0.5f, 0.5f);
  const b2Transform at(b2Vec2(0, 0), b2Rot(0));
  for (float x : {0.5f, 0.99f, 1.01f, 2.0f}) {
    const b2Transform there(b2Vec2(x, 0), b2Rot(0.4f));
    EXPECT_EQ(shapesOverlap(c, 0, box, 0, at, there), b2TestOverlap(&c, 0, &box, 0, at, there)) << x;
  }
}

TEST(ShapeOverlap, AgreesWithBox2dForTurnedBoxesNearTouching) {
  // Rectangles of all proportions at any pair of angles (corner to edge,
  // corner to corner), moved apart along their nearest direction to land just
  // around the touching distance.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> size(0.05f, 3.0f), u(-1, 1);
  const float touching = 2 * b2_polygonRadius;
  int cases = 0;
  for (int i = 0; i < 20000; ++i) {
    b2PolygonShape a, b;
    a.SetAsBox(size(rng), size(rng), b2Vec2(u(rng), u(rng)), u(rng) * b2_pi);
    b.SetAsBox(size(rng), size(rng), b2Vec2(u(rng), u(rng)), u(rng) * b2_pi);
    const b2Transform xa(b2Vec2(u(rng) * 5, u(rng) * 5), b2Rot(u(rng) * b2_pi));
    b2Transform xb(xa.p + b2Vec2(u(rng) * 8, u(rng) * 8), b2Rot(u(rng) * b2_pi));
    b2DistanceInput in;
    in.proxyA.Set(&a, 0);
    in.proxyB.Set(&b, 0);
    in.transformA = xa;
    in.transformB = xb;
    in.useRadii = false;
    b2SimplexCache cache;
    cache.count = 0;
    b2DistanceOutput out;
    b2Distance(&out, &cache, &in);
    if (out.distance < 0.05f) continue;  // overlapping cores: no direction to slide along
    const b2Vec2 dir = (1.0f / out.distance) * (out.pointB - out.pointA);
    for (float offset : {-2e-3f, -1e-3f, -1e-4f, 0.0f, 1e-4f, 1e-3f, 2e-3f}) {
      b2Transform moved = xb;
      moved.p += (touching + offset - out.distance) * dir;
      ASSERT_EQ(shapesOverlap(a, 0, b, 0, xa, moved), b2TestOverlap(&a, 0, &b, 0, xa, moved))
          << "case " << i << " offset " << offset;
      ++cases;
    }
  }
  EXPECT_GT(cases, 50000);
}
