// The trigger overlaps Box2D never forms: it makes contacts only when one body
// is dynamic, but the game needs a trigger to fire whenever one side has a
// Rigidbody2D of any type (a tweened kinematic body meeting a static trigger,
// two kinematic bodies where one is a trigger). Found after each step by
// a broad-phase query from every non-dynamic body's fixtures plus an exact
// b2TestOverlap, and reported through the same begin / stay / end path.
// Like all sensors these are not swept: a fast body can pass a thin trigger
// between two steps, so size triggers for the speeds in play.
#include <array>
#include <bit>
#include <cfloat>
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/shape_overlap.h"

namespace qv {
namespace {

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Each candidate's rectangle where it stands, worked out once a step however
// many searches meet it: a small table by fixture address, a clash just works
// the rectangle out again.
struct Rectangles {
  struct Slot {
    const b2Fixture* fixture = nullptr;
    uint64_t step = 0;
    bool isBox = false;
    PlacedShape::Box box{};
  };
  static constexpr size_t kSlots = 2048;
  std::array<Slot, kSlots> slots{};
  uint64_t step = 0;

  const PlacedShape::Box* of(const b2Fixture& f) {
    const auto key = static_cast<uint64_t>(reinterpret_cast<uintptr_t>(&f)) * 0x9E3779B97F4A7C15ull;
    Slot& s = slots[key >> (64 - 11)];
    if (s.fixture != &f || s.step != step) {
      s.fixture = &f;
      s.step = step;
      s.isBox = PlacedShape::rectangle(*f.GetShape(), f.GetBody()->GetTransform(), s.box);
    }
    return s.isBox ? &s.box : nullptr;
  }
};
static_assert(Rectangles::kSlots == size_t{1} << 11);

bool overlaps(const PlacedShape& a, const b2Fixture* b, Rectangles& rectangles) {
  const b2Shape* sb = b->GetShape();
  const b2Transform& xfB = b->GetBody()->GetTransform();
  const int32 children = sb->GetChildCount();
  if (children == 1 && a.isBox) return shapesOverlap(a, *sb, 0, xfB, rectangles.of(*b));
  for (int32 cb = 0; cb < children; ++cb) {
    if (shapesOverlap(a, *sb, cb, xfB)) return true;
  }
  return false;
}

// Boxes further apart than this cannot pass b2TestOverlap (which allows ten
// epsilons), however the distance routine rounds: such candidates skip it.
constexpr float kApart = b2_linearSlop;

// Four floats side by side: GCC and Clang lower these to the target's vector
// registers where it has them, and to plain code where it does not.
using Lanes = float __attribute__((vector_size(16)));
using LaneMask = int32_t __attribute__((vector_size(16)));

// No lane set: the mask read as two words, which costs far less than four lane reads.
bool none(LaneMask m) {
  uint64_t w[2];
  std::memcpy(w, &m, sizeof w);
  return (w[0] | w[1]) == 0;
}

// A box's edges as a search compares them: lower x and y, then the upper ones
// negated, so every test below is "a lane minus a lane is greater than".
Lanes edgesOf(const b2AABB& b) {
  return Lanes{b.lowerBound.x, b.lowerBound.y, -b.upperBound.x, -b.upperBound.y};
}
// The searching box in the lanes it is taken from: upper x and y, then the lower ones negated.
Lanes reachOf(const b2AABB& b) {
  return Lanes{b.upperBound.x, b.upperBound.y, -b.lowerBound.x, -b.lowerBound.y};
}

// A tree leaf met by a walk, with its two boxes.
struct Leaf {
  Lanes fat;  // the tree's fat box, as edgesOf gives it
  Lanes box;  // the proxy's own box (it holds the shape wherever it was during the step), likewise
  b2Fixture* fixture;
};

}  // namespace

// Walks the broad phase itself rather than through b2World::QueryAABB: one
// walk's leaves serve every search inside its box, and each search filters
// them first by the boxes alone, without a branch per leaf (whether two boxes
// overlap is a coin toss to the predictor). The few that pass are judged on
// what costs a fresh read: the fixture and body, then the other collider, then
// the shapes. The order pairs are found in does not matter: the tracker sorts them.
struct PhysicsWorld::GapSearch {
  const b2BroadPhase& broadPhase;
  ContactTracker& contacts;
  std::vector<Leaf>& leaves;  // what the last walk met
  Rectangles& rectangles;
  Collider2D* a = nullptr;
  const b2Body* ba = nullptr;
  const PlacedShape* placed = nullptr;  // the searching fixture's child at ba's pose
  bool sensorA = false;
  b2Filter filterA{};
  b2AABB box{};

  // NOLINTNEXTLINE(readability-identifier-naming): the name Box2D's tree query calls
  bool QueryCallback(int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
    leaves.push_back({edgesOf(broadPhase.GetFatAABB(proxyId)), edgesOf(proxy->aabb), proxy->fixture});
    return true;
  }

  // A leaf passes the boxes when its fat box overlaps the search's box, as
  // b2TestOverlap has it, and its own box is no more than kApart away: the same
  // differences of the same floats, four at a time. The indices that pass are
  // written down unconditionally and the count advanced by the outcome.
  void judgeAll(const std::vector<Leaf>& met, std::vector<uint32_t>& near) const {
    if (near.size() < met.size()) near.resize(met.size());
    const Lanes reach = reachOf(box);
    const Lanes apart{kApart, kApart, kApart, kApart};
    uint32_t n = 0;
    for (uint32_t i = 0; i < met.size(); ++i) {
      const LaneMask out = ((met[i].fat - reach) > Lanes{}) | ((met[i].box - reach) > apart);
      near[n] = i;
      n += static_cast<uint32_t>(none(out));
    }
    for (uint32_t k = 0; k < n; ++k) judge(met[near[k]].fixture);
  }

  void judge(b2Fixture* fb) const {
    if (!sensorA && !fb->IsSensor()) return;
    // A fixture's filter is its collider's layer (set with it): the layer test without reading the collider.
    if ((filterA.maskBits & fb->GetFilterData().categoryBits) == 0) return;
    const b2Body* bb = fb->GetBody();
    if (bb == ba || bb->GetType() == b2_dynamicBody) return;  // Box2D's own case
    Collider2D* b = colliderOf(fb);
    if (!b || b == a) return;
    // A side with a body searches too: test each such pair once, from its lower serial.
    if (b->rb_ && b->serial() < a->serial()) return;
    if (overlaps(*placed, fb, rectangles)) contacts.touch(*a, *b, true, ContactSample{});
  }
};

namespace {

bool contains(const b2AABB& outer, const b2AABB& inner) {
  return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
         inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}

// Consecutive searches often cover the same ground (an arrow's box and its
// sensor's, one pose for both): one walk with a slightly wider box serves every
// search inside it, the leaves kept for it filtered by each search's own box.
constexpr float kWalkMargin = 0.01f;
// With this few proxies a look at every leaf costs less than a walk per
// search: one walk with a box that holds everything serves them all.
constexpr int32 kLookAtAll = 64;
// A search whose layers hold no more fixtures than this looks at those alone
// rather than walking a tree crowded with layers it never meets (a near-miss
// sensor among a thousand arrows meets three fixtures).
constexpr size_t kFewOnLayers = 96;

template <class T>
std::vector<T> withRoom(size_t n) {
  std::vector<T> v;
  v.reserve(n);
  return v;
}

}  // namespace

void PhysicsWorld::findSensorGaps() {
  const b2BroadPhase& broadPhase = world_->GetContactManager().m_broadPhase;
  // Kept across steps for their capacity (room for a crowded stage from the
  // start, so play does not grow them); the search never runs inside itself.
  static std::vector<Leaf> leaves = withRoom<Leaf>(1024);
  static std::vector<uint32_t> near = withRoom<uint32_t>(1024);
  static std::array<std::vector<Leaf>, kMaxLayers> onLayer;
  static Rectangles rectangles;
  ++rectangles.step;  // bodies stand still through the pass
  leaves.clear();
  // Every fixture in the broad phase by its layer, once a step. Its own box
  // stands for the fat one too: a leaf near enough by the own box lies inside the fat one.
  const Lanes apart{kApart, kApart, kApart, kApart};
  for (std::vector<Leaf>& l : onLayer) {
    if (l.capacity() == 0) l.reserve(256);
    l.clear();
  }
  for (Collider2D* c : colliders_) {
    if (!c) continue;
    for (b2Fixture* f : c->fixtures_) {
      const uint16_t category = f->GetFilterData().categoryBits;
      if (!f->GetBody()->IsEnabled() || category == 0) continue;  // out of the broad phase, or meets nothing
      const auto bit = static_cast<size_t>(std::countr_zero(category));
      for (int32 ch = 0, n = f->GetShape()->GetChildCount(); ch < n; ++ch) {
        const Lanes own = edgesOf(f->GetAABB(ch));
        onLayer[bit].push_back({own - apart, own, f});
      }
    }
  }
  GapSearch search{broadPhase, contacts_, leaves, rectangles};
  b2AABB walked{{1, 1}, {0, 0}};  // empty: contains nothing
  for (Collider2D* a : colliders_) {
    // Only sides with a Rigidbody2D start a search: body-less colliders never meet each other.
    if (!a || !a->rb_ || a->fixtures_.empty()) continue;
    const b2Body* ba = a->rb_->body();
    if (!ba || !ba->IsEnabled() || ba->GetType() == b2_dynamicBody) continue;
    search.a = a;
    search.ba = ba;
    for (b2Fixture* fa : a->fixtures_) {
      search.sensorA = fa->IsSensor();
      search.filterA = fa->GetFilterData();
      size_t reachable = 0;
      for (unsigned m = search.filterA.maskBits; m != 0; m &= m - 1)
        reachable += onLayer[std::countr_zero(m)].size();
      if (reachable == 0) continue;  // nothing on its layers to meet
      for (int32 ca = 0, n = fa->GetShape()->GetChildCount(); ca < n; ++ca) {
        const PlacedShape placed(*fa->GetShape(), ca, ba->GetTransform());
        search.placed = &placed;
        fa->GetShape()->ComputeAABB(&search.box, ba->GetTransform(), ca);
        if (reachable <= kFewOnLayers) {
          for (unsigned m = search.filterA.maskBits; m != 0; m &= m - 1)
            if (const std::vector<Leaf>& l = onLayer[std::countr_zero(m)]; !l.empty())
              search.judgeAll(l, near);
          continue;
        }
        if (!contains(walked, search.box)) {
          if (broadPhase.GetProxyCount() <= kLookAtAll) {
            walked = {{-FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX}};
          } else {
            walked = search.box;
            walked.lowerBound -= b2Vec2(kWalkMargin, kWalkMargin);
            walked.upperBound += b2Vec2(kWalkMargin, kWalkMargin);
          }
          leaves.clear();
          broadPhase.Query(&search, walked);
        }
        search.judgeAll(leaves, near);
      }
    }
  }
}

}  // namespace qv
