// The trigger overlaps Box2D never forms: it makes contacts only when one body
// is dynamic, but the game needs a trigger to fire whenever one side has a
// Rigidbody2D of any type (a tweened kinematic body meeting a static trigger,
// two kinematic bodies where one is a trigger). Found after each step by
// a broad-phase query from every non-dynamic body's fixtures plus an exact
// b2TestOverlap, and reported through the same begin / stay / end path.
// Like all sensors these are not swept: a fast body can pass a thin trigger
// between two steps, so size triggers for the speeds in play.
#include <cfloat>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/physics/shape_overlap.h"

namespace qv {
namespace {

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool overlaps(const PlacedShape& a, const b2Fixture* b) {
  const b2Shape* sb = b->GetShape();
  for (int32 cb = 0; cb < sb->GetChildCount(); ++cb) {
    if (shapesOverlap(a, *sb, cb, b->GetBody()->GetTransform())) return true;
  }
  return false;
}

// Boxes further apart than this cannot pass b2TestOverlap (which allows ten
// epsilons), however the distance routine rounds: such candidates skip it.
constexpr float kApart = b2_linearSlop;

bool farApart(const b2AABB& a, const b2AABB& b) {
  return b.lowerBound.x - a.upperBound.x > kApart || a.lowerBound.x - b.upperBound.x > kApart ||
         b.lowerBound.y - a.upperBound.y > kApart || a.lowerBound.y - b.upperBound.y > kApart;
}

}  // namespace

// Walks the broad phase itself rather than through b2World::QueryAABB: the same
// tree in the same order, but each candidate is judged where it is found, and a
// proxy's own box (which holds the shape wherever it was during the step) rules
// most of them out before the exact test. The checks go from what is already in
// hand to what costs a fresh read: the proxy, its fixture and body, then the
// other collider, then the shapes.
struct PhysicsWorld::GapSearch {
  const b2BroadPhase& broadPhase;
  ContactTracker& contacts;
  Collider2D* a = nullptr;
  const b2Body* ba = nullptr;
  const PlacedShape* placed = nullptr;  // the searching fixture's child at ba's pose
  bool sensorA = false;
  b2Filter filterA{};
  b2AABB box{};

  // NOLINTNEXTLINE(readability-identifier-naming): the name Box2D's tree query calls
  bool QueryCallback(int32 proxyId) {
    const auto* proxy = static_cast<const b2FixtureProxy*>(broadPhase.GetUserData(proxyId));
    // Apart boxes mean apart shapes, whichever child the proxy holds: a child
    // that does touch has a proxy of its own that is not apart.
    if (farApart(box, proxy->aabb)) return true;
    b2Fixture* fb = proxy->fixture;
    if (!sensorA && !fb->IsSensor()) return true;
    // A fixture's filter is its collider's layer (set with it): the layer test without reading the collider.
    if ((filterA.maskBits & fb->GetFilterData().categoryBits) == 0) return true;
    const b2Body* bb = fb->GetBody();
    if (bb == ba || bb->GetType() == b2_dynamicBody) return true;  // Box2D's own case
    Collider2D* b = colliderOf(fb);
    if (!b || b == a) return true;
    // A side with a body searches too: test each such pair once, from its lower serial.
    if (b->rb_ && b->serial() < a->serial()) return true;
    if (overlaps(*placed, fb)) contacts.touch(*a, *b, true, ContactSample{});
    return true;
  }
};

namespace {

// A tree leaf met by a walk, with its box.
struct Leaf {
  b2AABB fat;
  int32 proxy;
};

// Gathers the leaves a walk of the tree meets, in the walk's order.
struct LeafWalk {
  const b2BroadPhase& broadPhase;
  std::vector<Leaf>& out;
  // NOLINTNEXTLINE(readability-identifier-naming): the name Box2D's tree query calls
  bool QueryCallback(int32 proxyId) {
    out.push_back({broadPhase.GetFatAABB(proxyId), proxyId});
    return true;
  }
};

bool contains(const b2AABB& outer, const b2AABB& inner) {
  return outer.lowerBound.x <= inner.lowerBound.x && outer.lowerBound.y <= inner.lowerBound.y &&
         inner.upperBound.x <= outer.upperBound.x && inner.upperBound.y <= outer.upperBound.y;
}

// Consecutive searches often cover the same ground (an arrow's box and its
// sensor's, one pose for both): one walk with a slightly wider box serves every
// search inside it, the leaves kept for it filtered by each search's own box.
// That is exactly the set, and the order, a walk of the tree would meet.
constexpr float kWalkMargin = 0.01f;
// With this few proxies a look at every leaf costs less than a walk per
// search: one walk with a box that holds everything serves them all.
constexpr int32 kLookAtAll = 64;

}  // namespace

void PhysicsWorld::findSensorGaps() {
  GapSearch search{world_->GetContactManager().m_broadPhase, contacts_};
  // Kept across steps for its capacity (room for a crowded stage from the
  // start, so play does not grow it); the search never runs inside itself.
  static std::vector<Leaf> leaves = [] {
    std::vector<Leaf> room;
    room.reserve(1024);
    return room;
  }();
  leaves.clear();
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
      for (int32 ca = 0; ca < fa->GetShape()->GetChildCount(); ++ca) {
        const PlacedShape placed(*fa->GetShape(), ca, ba->GetTransform());
        search.placed = &placed;
        fa->GetShape()->ComputeAABB(&search.box, ba->GetTransform(), ca);
        if (!contains(walked, search.box)) {
          if (search.broadPhase.GetProxyCount() <= kLookAtAll) {
            walked = {{-FLT_MAX, -FLT_MAX}, {FLT_MAX, FLT_MAX}};
          } else {
            walked = search.box;
            walked.lowerBound -= b2Vec2(kWalkMargin, kWalkMargin);
            walked.upperBound += b2Vec2(kWalkMargin, kWalkMargin);
          }
          leaves.clear();
          LeafWalk walk{search.broadPhase, leaves};
          search.broadPhase.Query(&walk, walked);
        }
        for (const Leaf& leaf : leaves) {
          if (b2TestOverlap(leaf.fat, search.box)) search.QueryCallback(leaf.proxy);
        }
      }
    }
  }
}

}  // namespace qv
