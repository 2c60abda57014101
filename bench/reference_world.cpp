/*
 * Simulates a walled stage, a character and a constant number of flying arrows, and counts when
 * fixtures start and stop touching. The counts have two sources: the contact listener covers pairs
 * with the dynamic character, and overlapPass finds the pairs among kinematic and static bodies.
 * Both are added up once per step. Fixtures carry unique rising ids, which give each pair a
 * sortable key that can be compared with the previous step's.
 */
#include "bench/reference_world.h"

#include <algorithm>
#include <cmath>

namespace bench {
namespace {

// Category bits as the run scene sets its layers up.
constexpr uint16_t kDefault = 1, kStage = 2, kPlayer = 4, kZones = 8;
constexpr uint16_t kAll = 0xFFFF;
// Two fixtures pair only if each one's mask holds the other's category. Arrows (1) therefore meet
// the stage, each other and the zones, but not the character's solid body, whose mask is 2.
constexpr uint16_t kStageMask = kAll & ~kZones;
constexpr uint16_t kPlayerMask = kStage;
constexpr uint16_t kZonesMask = kAll & ~(kStage | kPlayer);
constexpr uint16_t kDefaultMask = kAll & ~kPlayer;

constexpr float kStep = 0.02f;
constexpr float kOut = 9.0f;  // arrows past this on either axis are gone, as in the game
const b2Vec2 kArrowHalf{0.15f, 0.7f};

uint32_t idOf(b2Fixture* f) { return static_cast<uint32_t>(f->GetUserData().pointer); }

bool overlap(const b2Fixture* a, const b2Fixture* b) {
  const b2Shape* sb = b->GetShape();
  for (int32 cb = 0; cb < sb->GetChildCount(); ++cb) {
    if (b2TestOverlap(a->GetShape(), 0, sb, cb, a->GetBody()->GetTransform(), b->GetBody()->GetTransform()))
      return true;
  }
  return false;
}

}  // namespace

ReferenceWorld::ReferenceWorld(int arrows, uint32_t seed)
    : world_(std::make_unique<b2World>(b2Vec2(0, -9.81f))), rng_(seed) {
  world_->SetAllowSleeping(false);
  world_->SetContactListener(&listener_);
  // Takes full sizes and offsets from (0.3, 1.33). The floor's centre lands at y = 1.33 - 4.93 =
  // -3.6 with half height 0.4, so its top is at -3.2, where the character's origin starts.
  auto piece = [&](float cx, float cy, float w, float h, bool sensor) {
    b2BodyDef d;
    d.position.Set(0.3f + cx, 1.33f + cy);
    b2Body* b = world_->CreateBody(&d);
    b2PolygonShape s;
    s.SetAsBox(w / 2, h / 2);
    b2FixtureDef f;
    f.shape = &s;
    f.isSensor = sensor;
    f.friction = sensor ? 0 : 0.4f;
    f.filter.categoryBits = kStage;
    f.filter.maskBits = kStageMask;
    f.userData.pointer = nextId_++;
    b->CreateFixture(&f);
  };
  piece(0, -4.93f, 17.2f, 0.8f, false);
  piece(0, 3.67f, 17.2f, 0.8f, false);
  piece(8.3f, -0.63f, 0.6f, 7.8f, false);
  piece(-8.3f, -0.63f, 0.6f, 7.8f, false);
  piece(0, -4.5f, 16, 0.25f, true);
  piece(0, 3.24f, 16, 0.25f, true);
  piece(7.97f, -0.63f, 0.25f, 7.5f, true);
  piece(-7.97f, -0.63f, 0.25f, 7.5f, true);

  b2BodyDef cd;
  cd.type = b2_dynamicBody;
  cd.fixedRotation = true;
  cd.gravityScale = 3;
  cd.position.Set(0.3f, -3.2f);
  chara_ = world_->CreateBody(&cd);
  b2PolygonShape body;
  body.SetAsBox(0.275f, 0.65f, b2Vec2(0, 0.65f), 0);
  b2FixtureDef bf;
  bf.shape = &body;
  bf.density = 1.0f / (0.55f * 1.3f);  // 1 kg
  bf.friction = 0.4f;
  bf.filter.categoryBits = kPlayer;
  bf.filter.maskBits = kPlayerMask;
  bf.userData.pointer = nextId_++;
  chara_->CreateFixture(&bf);
  b2PolygonShape dmg;
  dmg.SetAsBox(0.275f * 0.85f, 0.65f * 0.85f, b2Vec2(0, 0.65f), 0);
  // Density keeps Box2D's default of 0, so this sensor adds nothing to the body's 1 kg.
  b2FixtureDef df;
  df.shape = &dmg;
  df.isSensor = true;
  df.filter.categoryBits = kZones;
  df.filter.maskBits = kZonesMask;
  df.userData.pointer = nextId_++;
  chara_->CreateFixture(&df);
  zone_ = kinematicSensor(chara_->GetPosition() + b2Vec2(0, 0.65f), 0, b2Vec2_zero, kZones, kZonesMask,
                          b2Vec2(0.8f, 1.1f));

  arrows_.reserve(static_cast<size_t>(arrows));
  for (int i = 0; i < arrows; ++i) arrows_.push_back(makeArrow());
  pairs_.reserve(static_cast<size_t>(arrows) * 8 + 64);
  // Needs the same room as pairs_, because the two swap buffers every step.
  prev_.reserve(pairs_.capacity());
  found_.reserve(256);
}

ReferenceWorld::~ReferenceWorld() = default;

b2Body* ReferenceWorld::kinematicSensor(b2Vec2 at, float angle, b2Vec2 v, uint16_t category, uint16_t mask,
                                        b2Vec2 half) {
  b2BodyDef d;
  d.type = b2_kinematicBody;
  d.position = at;
  d.angle = angle;
  d.linearVelocity = v;
  d.allowSleep = false;
  b2Body* b = world_->CreateBody(&d);
  b2PolygonShape s;
  s.SetAsBox(half.x, half.y);
  b2FixtureDef f;
  f.shape = &s;
  f.isSensor = true;
  f.filter.categoryBits = category;
  f.filter.maskBits = mask;
  f.userData.pointer = nextId_++;
  b->CreateFixture(&f);
  return b;
}

ReferenceWorld::Arrow ReferenceWorld::makeArrow() {
  // From the top or either side toward a point on the stage, 4 to 9 units a second.
  std::uniform_real_distribution<float> u(0, 1);
  const int edge = static_cast<int>(u(rng_) * 3);
  b2Vec2 from = edge == 0 ? b2Vec2(-7 + 15 * u(rng_), 5) : b2Vec2(edge == 1 ? 9 : -8.4f, -3 + 6 * u(rng_));
  const b2Vec2 to(-7 + 15 * u(rng_), -3 + 6 * u(rng_));
  // Start and target never coincide: y = 5 against at most 3 from the top, x = 9 or -8.4 against
  // -7 to 8 from the sides. Normalize thus has a real length to work with.
  b2Vec2 d = to - from;
  d.Normalize();
  const b2Vec2 v = (4 + 5 * u(rng_)) * d;
  // Flying straight down, d = (0, -1) gives -pi/2 - pi/2 = -pi, a half turn.
  const float angle = std::atan2(d.y, d.x) - b2_pi / 2;  // nose along the local up axis
  ++spawned_;
  Arrow a;
  a.hit = kinematicSensor(from, angle, v, kDefault, kDefaultMask, kArrowHalf);
  a.sensor = kinematicSensor(from, angle, v, kDefault, kDefaultMask, kArrowHalf);
  return a;
}

// Must run outside world_->Step, during which Box2D does not destroy bodies. The new arrow gets
// fresh ids, so the old one's pairs count as ended in the next pass.
void ReferenceWorld::dropArrow(Arrow& a) {
  world_->DestroyBody(a.hit);
  world_->DestroyBody(a.sensor);
  a = makeArrow();
}

void ReferenceWorld::step() {
  // The zone follows the character, as a child object's body does.
  const b2Vec2 at = chara_->GetPosition() + b2Vec2(0, 0.65f);
  // Happens before the world moves, so overlapPass sees the zone where the character stood at the
  // start of the step.
  if (at != zone_->GetPosition()) zone_->SetTransform(at, 0);
  world_->Step(kStep, 8, 3);
  overlapPass();
  for (Arrow& a : arrows_) {
    const b2Vec2 p = a.hit->GetPosition();
    if (std::abs(p.x) > kOut || std::abs(p.y) > kOut) dropArrow(a);
  }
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
  auto searchFrom = [&](b2Body* body) {
    for (b2Fixture* fa = body->GetFixtureList(); fa; fa = fa->GetNext()) {
      b2AABB box;
      fa->GetShape()->ComputeAABB(&box, body->GetTransform(), 0);
      found_.clear();
      // The broad phase keeps enlarged boxes, so this can return fixtures that do not touch; the
      // exact test below drops them.
      world_->QueryAABB(&query, box);
      const uint32_t ia = idOf(fa);
      for (b2Fixture* fb : found_) {
        const b2Body* bb = fb->GetBody();
        if (bb == body || bb->GetType() == b2_dynamicBody) continue;  // Box2D pairs those itself
        const uint32_t ib = idOf(fb);
        // Two kinematic bodies find each other, so only the search from the lower id keeps the
        // pair. Static pieces never search, so their pairs are kept whatever the ids.
        if (bb->GetType() == b2_kinematicBody && ib < ia) continue;  // the other side's search has it
        if (!fa->IsSensor() && !fb->IsSensor()) continue;
        const b2Filter& x = fa->GetFilterData();
        const b2Filter& y = fb->GetFilterData();
        if (!(x.maskBits & y.categoryBits) || !(y.maskBits & x.categoryBits)) continue;
        if (!overlap(fa, fb)) continue;
        // The lower id fills the upper 32 bits, giving one key per pair: ids 17 and 3 become 3 <<
        // 32 | 17.
        pairs_.push_back(ia < ib ? (uint64_t(ia) << 32 | ib) : (uint64_t(ib) << 32 | ia));
      }
    }
  };
  searchFrom(zone_);
  for (Arrow& a : arrows_) {
    searchFrom(a.hit);
    searchFrom(a.sensor);
  }
  std::sort(pairs_.begin(), pairs_.end());
  // Begin: in now, not before; end: before, not now.
  size_t i = 0, j = 0;
  // Walks both sorted lists together. With keys 2, 5 now and 2, 4 before, 2 is in both, 4 is an
  // end and 5 a begin.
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
  // This step's list becomes the next step's "before", and both buffers keep their storage.
  pairs_.swap(prev_);
  // Adds what Box2D reported for the character, including ends caused by arrows destroyed after
  // the previous pass.
  begins_ += listener_.begins;
  ends_ += listener_.ends;
  listener_.begins = listener_.ends = 0;
}

}  // namespace bench
