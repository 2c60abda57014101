#pragma once
// What a run of the engine's scene asked of Box2D, step by step, so a bare
// Box2D world can be made to do the same work (see reference_world.h): every
// body's kind and fixtures (shape, sensor flag, layer filter), when it came and
// went, and its pose and velocity after each step. A body whose fixtures change
// ends one track and starts another. Recorded once, untimed, in a run of its
// own: the timed runs play the same frames (the scene is seeded), so the trace
// holds for them too.
#include <box2d/box2d.h>

#include <cstdint>
#include <functional>
#include <unordered_map>
#include <vector>

namespace bench {

struct TraceFixture {
  uint8_t kind = 0;  // 0 polygon, 1 circle, 2 edge
  bool sensor = false;
  b2Filter filter;
  float density = 0, friction = 0, restitution = 0, radius = 0;
  int32_t count = 0;  // polygon vertices; 2 for an edge, 1 (the centre) for a circle
  b2Vec2 v[b2_maxPolygonVertices];
};

struct TracePose {
  float x, y, angle, vx, vy, spin;
};

struct TraceTrack {
  int born = 0;  // first step it takes part in
  int died = 0;  // first step it is gone from (steps when it lived on to the end)
  b2BodyType type = b2_staticBody;
  bool fixedRotation = false;
  float gravityScale = 1;
  bool searches =
      false;           // its colliders have a Rigidbody2D: the engine searches from it for trigger overlaps
  bool arrow = false;  // part of an arrow
  int firstFixture = 0, fixtureCount = 0;
  std::vector<TracePose> poses;  // after each step from born to died - 1
};

struct SceneTrace {
  int steps = 0;
  std::vector<TraceFixture> fixtures;
  std::vector<TraceTrack> tracks;
  double meanArrowBodies = 0;
  double meanArrows = 0;

  /// Flat bytes for a pipe, and back; false when the bytes do not hold a whole trace.
  std::vector<char> toBytes() const;
  bool fromBytes(const std::vector<char>& bytes);
};

/// Builds a trace from the world after each step.
class TraceRecorder {
 public:
  struct BodyInfo {
    bool searches = false;
    bool arrow = false;
    uint64_t identity = 0;  // tells a new body from an old one at the same address
  };
  /// `info` tells, for a body of the world, what the trace cannot read from Box2D.
  explicit TraceRecorder(std::function<BodyInfo(const b2Body&)> info) : info_(std::move(info)) {}
  /// The world right after its step; `arrows` is the number of arrows live then.
  void capture(const b2World& world, int arrows);
  SceneTrace finish();

 private:
  struct Live {
    int track;
    uint64_t signature;
    uint64_t identity;
    bool seen;
  };
  uint64_t signatureOf(const b2Body& b) const;
  int startTrack(const b2Body& b, const BodyInfo& info);

  std::function<BodyInfo(const b2Body&)> info_;
  SceneTrace trace_;
  std::unordered_map<const b2Body*, Live> live_;
  double arrowBodySum_ = 0, arrowSum_ = 0;
};

}  // namespace bench
