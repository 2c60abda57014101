/*
 * Replays a recorded trace in a Box2D world, one 0.02 s step per call, and counts overlap begins
 * and ends. The constructor sorts track numbers by birth and by death, and step() walks both
 * orders with cursors that only move forward, so a replay cannot be rewound. Within a step, ended
 * tracks are dropped, new ones made, live ones driven, the world stepped and the overlap pass run,
 * in that order. The trace is held by reference and must outlive this object.
 */
#include "bench/reference_world.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/shape_overlap.h"

namespace bench {
namespace {

constexpr float kStep = 0.02f;
// Further off the recorded pose than this, the body was moved by something
// other than its velocity (a float's rounding of the same motion stays far below).
constexpr float kMoved = 1e-4f;

uint32_t idOf(const b2Body* b) {
  return static_cast<uint32_t>(const_cast<b2Body*>(b)->GetUserData().pointer);
}

bool near(b2Vec2 a, float x, float y) { return std::abs(a.x - x) <= kMoved && std::abs(a.y - y) <= kMoved; }

}  // namespace

ReferenceWorld::ReferenceWorld(const SceneTrace& trace, bool arrowsMeetArrows)
    : trace_(trace), world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))) {
  world_->SetContactListener(&listener_);
  filters_.reserve(trace.fixtures.size());
  for (const TraceFixture& f : trace.fixtures) filters_.push_back(f.filter);
  if (arrowsMeetArrows) {
    // Gathered from the arrows first, since a mask also needs the bits of arrows later in the
    // list: categories 0x2 and 0x4 give 0x6, which is then added to both masks.
    uint16_t arrowBits = 0;
    for (const TraceTrack& t : trace.tracks) {
      if (!t.arrow) continue;
      for (int k = 0; k < t.fixtureCount; ++k)
        arrowBits |= filters_[static_cast<size_t>(t.firstFixture + k)].categoryBits;
    }
    for (const TraceTrack& t : trace.tracks) {
      if (!t.arrow) continue;
      for (int k = 0; k < t.fixtureCount; ++k)
        filters_[static_cast<size_t>(t.firstFixture + k)].maskBits |= arrowBits;
    }
  }
  const int n = static_cast<int>(trace.tracks.size());
  for (int i = 0; i < n; ++i) {
    byBirth_.push_back(i);
    byDeath_.push_back(i);
  }
  std::stable_sort(byBirth_.begin(), byBirth_.end(),
                   [&](int a, int b) { return trace.tracks[a].born < trace.tracks[b].born; });
  std::stable_sort(byDeath_.begin(), byDeath_.end(),
                   [&](int a, int b) { return trace.tracks[a].died < trace.tracks[b].died; });
  body_.assign(static_cast<size_t>(n), nullptr);
  liveAt_.assign(static_cast<size_t>(n), -1);
  live_.reserve(static_cast<size_t>(n));
  pairs_.reserve(4096);
  prev_.reserve(4096);
  found_.reserve(1024);
}

ReferenceWorld::~ReferenceWorld() = default;

// Needs at least one pose in the track; capture() stores one in the same call that starts it.
void ReferenceWorld::make(int i) {
  const TraceTrack& t = trace_.tracks[static_cast<size_t>(i)];
  const TracePose& p = t.poses.front();
  b2BodyDef d;
  d.type = t.type;
  d.fixedRotation = t.fixedRotation;
  d.gravityScale = t.gravityScale;
  d.allowSleep = false;
  // Placed where one step of its velocity brings it to its first recorded pose.
  const float back = t.type == b2_staticBody ? 0.0f : kStep;
  // A kinematic body recorded at x = 2 with vx = 5 starts at 2 - 5 * 0.02 = 1.9, and the step
  // carries it to 2.
  d.position.Set(p.x - p.vx * back, p.y - p.vy * back);
  d.angle = p.angle - p.spin * back;
  d.linearVelocity.Set(p.vx, p.vy);
  d.angularVelocity = p.spin;
  d.userData.pointer = static_cast<uintptr_t>(i) + 1;
  b2Body* b = world_->CreateBody(&d);
  for (int k = 0; k < t.fixtureCount; ++k) {
    const size_t fi = static_cast<size_t>(t.firstFixture + k);
    const TraceFixture& f = trace_.fixtures[fi];
    b2PolygonShape poly;
    b2CircleShape circle;
    b2EdgeShape edge;
    b2FixtureDef fd;
    if (f.kind == 0) {
      poly.Set(f.v, f.count);
      poly.m_radius = f.radius;
      fd.shape = &poly;
    } else if (f.kind == 1) {
      circle.m_p = f.v[0];
      circle.m_radius = f.radius;
      fd.shape = &circle;
    } else {
      edge.SetTwoSided(f.v[0], f.v[1]);
      fd.shape = &edge;
    }
    fd.isSensor = f.sensor;
    fd.filter = filters_[fi];
    fd.density = f.density;
    fd.friction = f.friction;
    fd.restitution = f.restitution;
    // overlapPass() builds its pair keys from this trace-wide fixture index.
    fd.userData.pointer = fi;
    b->CreateFixture(&fd);
  }
  body_[static_cast<size_t>(i)] = b;
  liveAt_[static_cast<size_t>(i)] = static_cast<int>(live_.size());
  live_.push_back(i);
  ++made_;
}

// The last entry of live_ fills the gap, so nothing has to be shifted: dropping 4 from {4, 7, 9}
// leaves {9, 7} and liveAt_[9] = 0.
void ReferenceWorld::drop(int i) {
  b2Body*& b = body_[static_cast<size_t>(i)];
  if (!b) return;
  // Contacts still touching end here through the listener, and overlapPass() adds them to this
  // step's figures.
  world_->DestroyBody(b);
  b = nullptr;
  const int at = liveAt_[static_cast<size_t>(i)];
  const int last = live_.back();
  live_[static_cast<size_t>(at)] = last;
  liveAt_[static_cast<size_t>(last)] = at;
  live_.pop_back();
  // Must come last: if i was the final entry, liveAt_[last] has just been set to its old index.
  liveAt_[static_cast<size_t>(i)] = -1;
}

// Pose k is the one recorded after the coming step: a track born at step 10 reads poses[2] at step
// 12. Past the early return k is at least 1, so k - 1 is a valid index too.
void ReferenceWorld::drive(int i) {
  const TraceTrack& t = trace_.tracks[static_cast<size_t>(i)];
  const int k = step_ - t.born;
  if (k <= 0) return;  // placed for this step when made
  b2Body* b = body_[static_cast<size_t>(i)];
  const TracePose& p = t.poses[static_cast<size_t>(k)];
  const b2Vec2 at = b->GetPosition();
  if (t.type == b2_staticBody) {
    if (!near(at, p.x, p.y) || std::abs(b->GetAngle() - p.angle) > kMoved)
      b->SetTransform({p.x, p.y}, p.angle);
    return;
  }
  if (t.type == b2_dynamicBody) {
    // The solver moves it; only a move by hand (off last step's pose) is repeated.
    const TracePose& was = t.poses[static_cast<size_t>(k - 1)];
    if (!near(at, was.x, was.y)) b->SetTransform({was.x, was.y}, was.angle);
  }
  const b2Vec2 v = b->GetLinearVelocity();
  if (v.x != p.vx || v.y != p.vy) b->SetLinearVelocity({p.vx, p.vy});
  if (b->GetAngularVelocity() != p.spin) b->SetAngularVelocity(p.spin);
  if (t.type == b2_kinematicBody) {
    // Where its velocity takes it, or else put where the step ends at the recorded pose.
    if (!near(at + kStep * b2Vec2(p.vx, p.vy), p.x, p.y) ||
        std::abs(b->GetAngle() + kStep * p.spin - p.angle) > kMoved)
      b->SetTransform({p.x - kStep * p.vx, p.y - kStep * p.vy}, p.angle - kStep * p.spin);
  }
}

bool ReferenceWorld::step() {
  if (step_ >= trace_.steps) return false;
  // Deaths come first: a track holds died - born poses, so one kept past its end would make
  // drive() read beyond them. When a body's fixtures changed, this also keeps its old and new
  // tracks from coexisting.
  while (nextDeath_ < byDeath_.size() &&
         trace_.tracks[static_cast<size_t>(byDeath_[nextDeath_])].died <= step_)
    drop(byDeath_[nextDeath_++]);
  while (nextBirth_ < byBirth_.size() &&
         trace_.tracks[static_cast<size_t>(byBirth_[nextBirth_])].born <= step_)
    make(byBirth_[nextBirth_++]);
  for (int i : live_) drive(i);
  world_->Step(kStep, 8, 3);
  overlapPass();
  ++step_;
  return true;
}

void ReferenceWorld::overlapPass() {
  struct Query : b2QueryCallback {
    std::vector<b2Fixture*>* out;
    bool ReportFixture(b2Fixture* f) override {
      out->push_back(f);
      return true;
    }
  } query;
  query.out = &found_;
  pairs_.clear();
  for (int i : live_) {
    const TraceTrack& t = trace_.tracks[static_cast<size_t>(i)];
    if (!t.searches || t.type == b2_dynamicBody) continue;
    const b2Body* body = body_[static_cast<size_t>(i)];
    const uint32_t ia = idOf(body);
    for (const b2Fixture* fa = body->GetFixtureList(); fa; fa = fa->GetNext()) {
      const qv::PlacedShape placed(*fa->GetShape(), 0, body->GetTransform());
      // The query matches the broad phase's enlarged boxes, so its hits are candidates that
      // shapesOverlap must confirm.
      b2AABB box;
      fa->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
      found_.clear();
      world_->QueryAABB(&query, box);
      const b2Filter& x = fa->GetFilterData();
      for (const b2Fixture* fb : found_) {
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        const b2Filter& y = fb->GetFilterData();
        if (!(x.maskBits & y.categoryBits) || !(y.maskBits & x.categoryBits)) continue;
        const b2Body* bb = fb->GetBody();
        if (bb == body || bb->GetType() == b2_dynamicBody) continue;  // Box2D pairs those itself
        const uint32_t ib = idOf(bb);
        // If bodies 3 and 5 both search, the pair is recorded from 3's search; if 3 does not
        // search, 5 keeps it.
        if (trace_.tracks[ib - 1].searches && ib < ia) continue;  // the other side's search has it
        bool hit = false;
        const b2Shape* sb = fb->GetShape();
        for (int32 cb = 0; cb < sb->GetChildCount() && !hit; ++cb)
          hit = qv::shapesOverlap(placed, *sb, cb, bb->GetTransform());
        if (!hit) continue;
        const uint64_t a = const_cast<b2Fixture*>(fa)->GetUserData().pointer;
        const uint64_t c = const_cast<b2Fixture*>(fb)->GetUserData().pointer;
        // The smaller index goes in the high half, so fixtures 7 and 3 give 3 << 32 | 7 from
        // either side, and the key compares equal between steps.
        pairs_.push_back(a < c ? a << 32 | c : c << 32 | a);
      }
    }
  }
  std::sort(pairs_.begin(), pairs_.end());
  // Begin: in now, not before; end: before, not now.
  size_t i = 0, j = 0;
  // Both lists are sorted, so one walk is enough: with {2, 5} now and {2, 3} before, it passes
  // over 2, counts an end for 3 and then a begin for 5.
  while (i < pairs_.size() || j < prev_.size()) {
    if (j == prev_.size() || (i < pairs_.size() && pairs_[i] < prev_[j])) {
      ++begins_;
      ++i;
    } else if (i == pairs_.size() || prev_[j] < pairs_[i]) {
      ++ends_;
      ++j;
    } else {
      ++i;
      ++j;
    }
  }
  pairs_.swap(prev_);
  // The listener's counts cover this step alone; zeroing them afterwards keeps them from being
  // added twice.
  begins_ += listener_.begins;
  ends_ += listener_.ends;
  listener_.begins = listener_.ends = 0;
}

}  // namespace bench
