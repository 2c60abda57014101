// The trigger overlaps Box2D never forms: it makes contacts only when one body
// is dynamic, but the game needs a trigger to fire whenever one side has a
// Rigidbody2D of any type (a tweened kinematic body meeting a static trigger,
// two kinematic bodies where one is a trigger). Found after each step by
// a broad-phase query from every non-dynamic body's fixtures plus an exact
// b2TestOverlap, and reported through the same begin / stay / end path.
// Like all sensors these are not swept: a fast body can pass a thin trigger
// between two steps, so size triggers for the speeds in play.
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace qv {
namespace {

struct Collect : b2QueryCallback {
  std::vector<b2Fixture*>& found;
  explicit Collect(std::vector<b2Fixture*>& into) : found(into) {}
  bool ReportFixture(b2Fixture* f) override {
    found.push_back(f);
    return true;
  }
};

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

bool overlaps(const b2Fixture* a, int32 childA, const b2Fixture* b) {
  const b2Shape* sa = a->GetShape();
  const b2Shape* sb = b->GetShape();
  for (int32 cb = 0; cb < sb->GetChildCount(); ++cb) {
    if (b2TestOverlap(sa, childA, sb, cb, a->GetBody()->GetTransform(), b->GetBody()->GetTransform())) {
      return true;
    }
  }
  return false;
}

}  // namespace

void PhysicsWorld::findSensorGaps() {
  Collect query(found_);
  for (Collider2D* a : colliders_) {
    // Only sides with a Rigidbody2D start a search: body-less colliders never meet each other.
    if (!a || !a->rb_ || a->fixtures_.empty()) continue;
    const b2Body* ba = a->rb_->body();
    if (!ba || !ba->IsEnabled() || ba->GetType() == b2_dynamicBody) continue;
    for (b2Fixture* fa : a->fixtures_) {
      for (int32 ca = 0; ca < fa->GetShape()->GetChildCount(); ++ca) {
        b2AABB box;
        fa->GetShape()->ComputeAABB(&box, ba->GetTransform(), ca);
        query.found.clear();
        world_->QueryAABB(&query, box);
        for (b2Fixture* fb : query.found) {
          const b2Body* bb = fb->GetBody();
          if (bb == ba || bb->GetType() == b2_dynamicBody) continue;  // Box2D's own case
          if (!fa->IsSensor() && !fb->IsSensor()) continue;
          Collider2D* b = colliderOf(fb);
          if (!b || b == a || !layersCollide(a->layer_, b->layer_)) continue;
          // A side with a body searches too: test each such pair once, from its lower serial.
          if (b->rb_ && b->serial() < a->serial()) continue;
          if (overlaps(fa, ca, fb)) contacts_.touch(*a, *b, true, ContactSample{});
        }
      }
    }
  }
}

}  // namespace qv
