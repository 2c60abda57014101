/*
 * Builds a trace from a Box2D world and turns it into bytes and back. capture(), called once after
 * each step, matches the world's bodies to the open tracks in live_, starts or ends tracks where
 * they differ, and adds a pose for each body with fixtures. finish() closes what is still open and
 * hands the trace over. toBytes() and fromBytes() go through the same fields in the same order, so
 * a change to one needs the same change in the other.
 */
#include "bench/scene_trace.h"

#include <cstring>

namespace bench {
namespace {

// Mixes in a value's raw bytes, so a type with padding could hash differently for equal values;
// the callers pass plain numbers and b2Vec2.
struct Hash {
  uint64_t h = 1469598103934665603ull;
  template <class T>
  void add(const T& v) {
    unsigned char b[sizeof(T)];
    std::memcpy(b, &v, sizeof(T));
    for (unsigned char c : b) h = (h ^ c) * 1099511628211ull;
  }
};

TraceFixture fixtureOf(const b2Fixture& f) {
  TraceFixture t;
  t.sensor = f.IsSensor();
  t.filter = f.GetFilterData();
  t.density = f.GetDensity();
  t.friction = f.GetFriction();
  t.restitution = f.GetRestitution();
  const b2Shape* s = f.GetShape();
  t.radius = s->m_radius;
  switch (s->GetType()) {
    case b2Shape::e_polygon: {
      const auto* p = static_cast<const b2PolygonShape*>(s);
      t.kind = 0;
      t.count = p->m_count;
      for (int32 i = 0; i < p->m_count; ++i) t.v[i] = p->m_vertices[i];
      break;
    }
    case b2Shape::e_circle:
      t.kind = 1;
      t.count = 1;
      t.v[0] = static_cast<const b2CircleShape*>(s)->m_p;
      break;
    default: {
      // Edges as they are; a chain's first segment stands for it (the scene builds none).
      b2EdgeShape e;
      if (s->GetType() == b2Shape::e_edge)
        e = *static_cast<const b2EdgeShape*>(s);
      else
        static_cast<const b2ChainShape*>(s)->GetChildEdge(&e, 0);
      t.kind = 2;
      t.count = 2;
      t.v[0] = e.m_vertex1;
      t.v[1] = e.m_vertex2;
      break;
    }
  }
  return t;
}

// Writes the memory image of v, so the reader must have the same type sizes and layout.
template <class T>
void put(std::vector<char>& out, const T& v) {
  const char* p = reinterpret_cast<const char*>(&v);
  out.insert(out.end(), p, p + sizeof(T));
}

// On a short buffer, leaves both at and v untouched.
template <class T>
bool take(const std::vector<char>& in, size_t& at, T& v) {
  if (at + sizeof(T) > in.size()) return false;
  std::memcpy(&v, in.data() + at, sizeof(T));
  at += sizeof(T);
  return true;
}

}  // namespace

// The result depends on fixture order. Density, friction, restitution and the filter's group are
// left out, so a change in those alone does not start a new track.
uint64_t TraceRecorder::signatureOf(const b2Body& b) const {
  Hash h;
  h.add(static_cast<int>(b.GetType()));
  for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
    const TraceFixture t = fixtureOf(*f);
    h.add(t.kind);
    h.add(t.sensor);
    h.add(t.filter.categoryBits);
    h.add(t.filter.maskBits);
    h.add(t.radius);
    for (int32 i = 0; i < t.count; ++i) h.add(t.v[i]);
  }
  return h.h;
}

// Returns an index, not a pointer, because tracks move when the vector grows. The -1 in died marks
// the track as open until capture() or finish() sets it.
int TraceRecorder::startTrack(const b2Body& b, const BodyInfo& bi) {
  TraceTrack t;
  t.born = trace_.steps;
  t.died = -1;
  t.type = b.GetType();
  t.fixedRotation = b.IsFixedRotation();
  t.gravityScale = b.GetGravityScale();
  t.searches = bi.searches;
  t.arrow = bi.arrow;
  t.firstFixture = static_cast<int>(trace_.fixtures.size());
  for (const b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) trace_.fixtures.push_back(fixtureOf(*f));
  t.fixtureCount = static_cast<int>(trace_.fixtures.size()) - t.firstFixture;
  trace_.tracks.push_back(std::move(t));
  return static_cast<int>(trace_.tracks.size()) - 1;
}

// Clears the seen marks, sets them again for bodies that turn up, then ends the tracks left
// unmarked. Until it is raised at the end, steps is the number of the step being captured.
void TraceRecorder::capture(const b2World& world, int arrows) {
  for (auto& [body, l] : live_) l.seen = false;
  int arrowBodies = 0;
  for (const b2Body* b = world.GetBodyList(); b; b = b->GetNext()) {
    // Skipping leaves the entry unseen, so a body that loses its last fixture has its track ended
    // below.
    if (!b->GetFixtureList()) continue;  // nothing to meet
    const uint64_t sig = signatureOf(*b);
    const BodyInfo bi = info_(*b);
    auto it = live_.find(b);
    // A new body can get a freed one's address, so identity is compared as well. The old track's
    // died equals the new one's born, so their ranges do not overlap.
    if (it != live_.end() && (it->second.signature != sig || it->second.identity != bi.identity)) {
      trace_.tracks[static_cast<size_t>(it->second.track)].died = trace_.steps;
      live_.erase(it);
      it = live_.end();
    }
    if (it == live_.end()) it = live_.emplace(b, Live{startTrack(*b, bi), sig, bi.identity, false}).first;
    it->second.seen = true;
    // Looked up after startTrack(), whose push_back may move the tracks.
    TraceTrack& t = trace_.tracks[static_cast<size_t>(it->second.track)];
    arrowBodies += t.arrow;
    const b2Vec2 p = b->GetPosition(), v = b->GetLinearVelocity();
    t.poses.push_back({p.x, p.y, b->GetAngle(), v.x, v.y, b->GetAngularVelocity()});
  }
  for (auto it = live_.begin(); it != live_.end();) {
    if (it->second.seen) {
      ++it;
      continue;
    }
    // A body last seen at step 6 and missing at 7 gets died = 7, one past its last pose.
    trace_.tracks[static_cast<size_t>(it->second.track)].died = trace_.steps;
    it = live_.erase(it);
  }
  arrowBodySum_ += arrowBodies;
  arrowSum_ += arrows;
  ++trace_.steps;
}

// Use a recorder for one trace: fixtures and tracks are moved out, but the step count and sums
// stay.
SceneTrace TraceRecorder::finish() {
  for (TraceTrack& t : trace_.tracks) {
    if (t.died < 0) t.died = trace_.steps;
  }
  live_.clear();
  if (trace_.steps > 0) {
    trace_.meanArrowBodies = arrowBodySum_ / trace_.steps;
    trace_.meanArrows = arrowSum_ / trace_.steps;
  }
  return std::move(trace_);
}

std::vector<char> SceneTrace::toBytes() const {
  std::vector<char> out;
  put(out, steps);
  put(out, meanArrowBodies);
  put(out, meanArrows);
  put(out, fixtures.size());
  for (const TraceFixture& f : fixtures) put(out, f);
  put(out, tracks.size());
  for (const TraceTrack& t : tracks) {
    put(out, t.born);
    put(out, t.died);
    put(out, t.type);
    put(out, t.fixedRotation);
    put(out, t.gravityScale);
    put(out, t.searches);
    put(out, t.arrow);
    put(out, t.firstFixture);
    put(out, t.fixtureCount);
    put(out, t.poses.size());
    for (const TracePose& p : t.poses) put(out, p);
  }
  return out;
}

// Fills this object as it reads, so after a false return it may be partly overwritten.
bool SceneTrace::fromBytes(const std::vector<char>& in) {
  size_t at = 0, n = 0;
  if (!take(in, at, steps) || !take(in, at, meanArrowBodies) || !take(in, at, meanArrows) || !take(in, at, n))
    return false;
  fixtures.resize(n);
  for (TraceFixture& f : fixtures) {
    if (!take(in, at, f)) return false;
  }
  if (!take(in, at, n)) return false;
  tracks.resize(n);
  for (TraceTrack& t : tracks) {
    size_t poses = 0;
    if (!take(in, at, t.born) || !take(in, at, t.died) || !take(in, at, t.type) ||
        !take(in, at, t.fixedRotation) || !take(in, at, t.gravityScale) || !take(in, at, t.searches) ||
        !take(in, at, t.arrow) || !take(in, at, t.firstFixture) || !take(in, at, t.fixtureCount) ||
        !take(in, at, poses))
      return false;
    t.poses.resize(poses);
    for (TracePose& p : t.poses) {
      if (!take(in, at, p)) return false;
    }
  }
  // Leftover bytes count as failure too.
  return at == in.size();
}

}  // namespace bench
