#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace qv {
namespace {

bool samePose(glm::vec2 a, float ra, glm::vec2 b, float rb) { return a == b && ra == rb; }

// Box2D refits a body's broad-phase boxes on SetTransform with no room for
// motion (0.1 m all round), so a trigger body carried along by its parent every
// step (an arrow's near-miss sensor) left its box and was filed in the tree
// again every step, with a search for pairs each time. Filed first, when it
// leaves its box, with room ahead along its motion as Box2D gives the bodies it
// moves itself, it stays put for several steps. The room is held within what
// SetTransform's own refit accepts (a filed box within 0.5 m of the tight one
// is kept), so that refit then finds nothing to do. Trigger bodies alone: their
// contacts only report, so when a pair is first noticed changes nothing.
constexpr float kRoomPerAxis = 0.095f;             // displacement; Box2D adds b2_aabbMultiplier times it
constexpr float kKeptRoom = 5 * b2_aabbExtension;  // a refit keeps a filed box within this of the tight one

void moveTo(b2World& world, b2Body& b, b2Vec2 p, float angle) {
  bool triggersOnly = b.GetFixtureList() != nullptr;
  for (const b2Fixture* f = b.GetFixtureList(); f && triggersOnly; f = f->GetNext())
    triggersOnly = f->IsSensor();
  if (triggersOnly && b.IsEnabled()) {
    const b2Vec2 moved = p - b.GetPosition();
    // Turned or not, as most carried sensors are not: a box shifted by the move
    // is all the decision needs (a rounding either way only files it sooner or later).
    const bool turned = angle != b.GetAngle();
    const b2Transform to(p, turned ? b2Rot(angle) : b.GetTransform().q);
    const b2Vec2 room(std::clamp(moved.x, -kRoomPerAxis, kRoomPerAxis),
                      std::clamp(moved.y, -kRoomPerAxis, kRoomPerAxis));
    // The world's own broad phase: Box2D hands it out read-only, but moving a
    // proxy is what its bodies do to it between steps.
    auto& broadPhase = const_cast<b2BroadPhase&>(world.GetContactManager().m_broadPhase);
    for (b2Fixture* f = b.GetFixtureList(); f; f = f->GetNext()) {
      for (int32 ch = 0, n = f->GetShape()->GetChildCount(); ch < n; ++ch) {
        // The fixture's own box record starts its proxy record, which names the tree's leaf.
        const b2AABB& own = f->GetAABB(ch);
        const int32 proxyId = reinterpret_cast<const b2FixtureProxy&>(own).proxyId;
        b2AABB box;
        if (turned) {
          f->GetShape()->ComputeAABB(&box, to, ch);
        } else {
          box.lowerBound = own.lowerBound + moved;
          box.upperBound = own.upperBound + moved;
        }
        const b2AABB& filed = broadPhase.GetFatAABB(proxyId);
        // Where SetTransform's refit would keep the filed box, nothing is filed here either.
        b2AABB loose = box;
        loose.lowerBound -= b2Vec2(kKeptRoom, kKeptRoom);
        loose.upperBound += b2Vec2(kKeptRoom, kKeptRoom);
        if (filed.Contains(box) && loose.Contains(filed)) continue;
        broadPhase.MoveProxy(proxyId, box, room);
      }
    }
  }
  b.SetTransform(p, angle);
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& /*engine*/) : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
  world_->SetContactListener(&contacts_);
  masks_.fill(0xFFFF);
}

PhysicsWorld::~PhysicsWorld() {
  compact();
  // Components that outlive the world must not reach into freed Box2D memory.
  for (Collider2D* c : colliders_) {
    c->fixtures_.clear();
    c->ownBody_ = nullptr;
    c->rb_ = nullptr;
    c->attached_ = false;
    c->world_ = nullptr;
  }
  for (Rigidbody2D* rb : bodies_) {
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    rb->colliders_.clear();
  }
}

void PhysicsWorld::scenesReplaced() {
  compact();
  if (world_->IsLocked() || world_->GetBodyCount() != 0 || colliders_.size() != 0 || bodies_.size() != 0)
    return;
  freshWorld();
}

void PhysicsWorld::freshWorld() {
  const b2Vec2 g = world_->GetGravity();
  world_ = std::make_unique<b2World>(g);
  world_->SetContactListener(&contacts_);
}

// --- unloading ------------------------------------------------------------------------
void PhysicsWorld::sceneUnloading(Scene& scene) {
  if (!wipeIfAllIn(scene)) contacts_.dropUnheard();
}

bool PhysicsWorld::wipeIfAllIn(const Scene& scene) {
  // Taking bodies out one by one costs a broad-phase search per proxy (Box2D
  // scans its move buffer for each); a world that goes whole is dropped at once.
  if (world_->IsLocked() || !contacts_.idle()) return false;
  compact();
  for (Rigidbody2D* rb : bodies_) {
    if (&rb->gameObject().scene() != &scene) return false;
  }
  for (Collider2D* c : colliders_) {
    if (&c->gameObject().scene() != &scene) return false;
  }
  // The components forget the world, so their disable and destroy hooks that
  // follow find nothing to take out; a body's last motion stays readable.
  for (Collider2D* c : colliders_) {
    c->fixtures_.clear();
    c->pairSlots_.clear();
    c->ownBody_ = nullptr;
    c->rb_ = nullptr;
    c->attached_ = false;
    c->world_ = nullptr;
  }
  for (Rigidbody2D* rb : bodies_) {
    if (b2Body* b = rb->body_) {
      rb->velocity_ = {b->GetLinearVelocity().x, b->GetLinearVelocity().y};
      rb->angularVelocity_ = glm::degrees(b->GetAngularVelocity());
    }
    rb->body_ = nullptr;
    rb->world_ = nullptr;
    rb->colliders_.clear();
  }
  bodies_.clear();
  colliders_.clear();
  contacts_.dropAll();
  freshWorld();
  wiped_ = true;
  return true;
}

// --- settings -------------------------------------------------------------------
glm::vec2 PhysicsWorld::gravity() const {
  const b2Vec2 g = world_->GetGravity();
  return {g.x, g.y};
}

void PhysicsWorld::setGravity(glm::vec2 g) { world_->SetGravity({g.x, g.y}); }

int PhysicsWorld::layerBit(int layer) {
  if (layer >= 0 && layer < kMaxLayers) return layer;
  return 0;
}

void PhysicsWorld::setLayerCollision(int a, int b, bool collide) {
  if (a < 0 || a >= kMaxLayers || b < 0 || b >= kMaxLayers) {
    Log::write("physics: collision layers go from 0 to 15; ignored " + std::to_string(a) + "/" +
               std::to_string(b));
    return;
  }
  const auto bitA = static_cast<uint16_t>(1u << a);
  const auto bitB = static_cast<uint16_t>(1u << b);
  if (collide) {
    masks_[a] = static_cast<uint16_t>(masks_[a] | bitB);
    masks_[b] = static_cast<uint16_t>(masks_[b] | bitA);
  } else {
    masks_[a] = static_cast<uint16_t>(masks_[a] & ~bitB);
    masks_[b] = static_cast<uint16_t>(masks_[b] & ~bitA);
  }
  refilterAll();
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  return (masks_[layerBit(a)] & (1u << layerBit(b))) != 0;
}

b2Filter PhysicsWorld::filterFor(int layer) const {
  b2Filter f;
  f.categoryBits = static_cast<uint16_t>(1u << layerBit(layer));
  f.maskBits = masks_[layerBit(layer)];
  return f;
}

void PhysicsWorld::refilterAll() {
  compact();
  for (Collider2D* c : colliders_) {
    const b2Filter f = filterFor(c->layer_);
    for (b2Fixture* fx : c->fixtures_) fx->SetFilterData(f);
  }
}

// --- registration -------------------------------------------------------------------
void PhysicsWorld::addBody(Rigidbody2D& rb) { bodies_.insert(rb); }
void PhysicsWorld::removeBody(Rigidbody2D& rb) { bodies_.remove(rb); }
void PhysicsWorld::addCollider(Collider2D& c) { colliders_.insert(c); }
void PhysicsWorld::removeCollider(Collider2D& c) { colliders_.remove(c); }

PoolVector<Collider2D*> PhysicsWorld::collidersOn(const Rigidbody2D& rb) const { return rb.colliders_; }

namespace {
void collidersBelow(const GameObject& o, PoolVector<Collider2D*>& out) {
  for (const auto& c : o.components()) {
    if (auto* col = dynamic_cast<Collider2D*>(c.get())) out.push_back(col);
  }
  for (const Transform* ch : o.transform().children()) collidersBelow(ch->gameObject(), out);
}
}  // namespace

void PhysicsWorld::adoptColliders(Rigidbody2D& rb) {
  // Only colliders on the body's object or below it can have it as their nearest body.
  PoolVector<Collider2D*> below;
  collidersBelow(rb.gameObject(), below);
  std::sort(below.begin(), below.end(),
            [](const Collider2D* a, const Collider2D* b) { return a->serial() < b->serial(); });
  const GameObject* bodyObject = &rb.gameObject();
  for (Collider2D* c : below) {
    if (c->world_ != this || !c->attached_ || !c->live_ || c->rb_ == &rb) continue;
    // Nearer than the current host: met on the way up before the current body's object.
    const GameObject* current = c->rb_ ? &c->rb_->gameObject() : nullptr;
    for (const GameObject* o = &c->gameObject(); o && o != current; o = o->parentObject()) {
      if (o == bodyObject) {
        c->detach();
        c->attach();
        break;
      }
    }
  }
}

void PhysicsWorld::objectDestroyed(GameObject& obj) {
  // onDisable normally took everything out already; this only catches stragglers.
  if (wiped_) return;
  for (size_t i = 0; i < obj.components().size(); ++i) {
    auto* c = dynamic_cast<Collider2D*>(obj.components()[i].get());
    if (!c || c->world_ != this || !c->attached_) continue;
    c->detach();
    contacts_.endPairsOf(*c);
  }
}

// --- the step ------------------------------------------------------------------------
void PhysicsWorld::fixedStep(float dt) {
  if (world_->IsLocked()) return;
  compact();
  // Index loop: syncing attaches and detaches but never adds or removes colliders.
  for (size_t i = 0; i < colliders_.size(); ++i) {
    if (colliders_[i]) colliders_[i]->sync();
  }
  pushBodies();
  holdFrozen(false);
  contacts_.beginStep();
  world_->Step(dt, velocityIterations, positionIterations);
  holdFrozen(true);
  contacts_.endStep(*world_);
  findSensorGaps();
  contacts_.dispatch();  // game hooks run here
  compact();
  pullBodies();
}

void PhysicsWorld::pushBodies() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb) continue;
    b2Body* b = rb->body_;
    if (!b) continue;
    // Only an object moved since the last sync (by code, a tween or a parent) is pushed.
    if (rb->transform().lastChange() > rb->syncedAt_) {
      const glm::vec3 p = rb->transform().position();
      const float r = rb->transform().rotation();
      if (!samePose(glm::vec2(p), r, rb->syncedPos_, rb->syncedRot_)) {
        moveTo(*world_, *b, {p.x, p.y}, glm::radians(r));
        rb->syncedPos_ = glm::vec2(p);
        rb->syncedRot_ = r;
      }
      rb->syncedAt_ = Transform::changeClock();
    }
    rb->bodyPos_ = {b->GetPosition().x, b->GetPosition().y};
    rb->bodyAngle_ = b->GetAngle();
    if (b->IsEnabled()) {
      if (rb->pendingImpulse_ != glm::vec2(0.0f)) {
        b->ApplyLinearImpulseToCenter({rb->pendingImpulse_.x, rb->pendingImpulse_.y}, true);
      }
      if (rb->pendingForce_ != glm::vec2(0.0f)) {
        b->ApplyForceToCenter({rb->pendingForce_.x, rb->pendingForce_.y}, true);
      }
    }
    rb->pendingImpulse_ = rb->pendingForce_ = glm::vec2(0.0f);
  }
}

void PhysicsWorld::holdFrozen(bool afterStep) {
  using namespace RigidbodyConstraints2D;
  for (Rigidbody2D* rb : bodies_) {
    if (!rb) continue;
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    // Box2D's fixed rotation still integrates a spin set by hand; hold it at zero.
    if (rb->constraints_ & FreezeRotation) b->SetAngularVelocity(0);
    const uint32_t frozen = rb->constraints_ & FreezePosition;
    if (!frozen) continue;
    b2Vec2 v = b->GetLinearVelocity();
    if (frozen & FreezePositionX) v.x = 0;
    if (frozen & FreezePositionY) v.y = 0;
    b->SetLinearVelocity(v);
    if (!afterStep) {
      rb->frozenPos_ = {b->GetPosition().x, b->GetPosition().y};
      continue;
    }
    b2Vec2 p = b->GetPosition();
    if (frozen & FreezePositionX) p.x = rb->frozenPos_.x;
    if (frozen & FreezePositionY) p.y = rb->frozenPos_.y;
    if (p != b->GetPosition()) b->SetTransform(p, b->GetAngle());
  }
}

void PhysicsWorld::pullBodies() {
  for (Rigidbody2D* rb : bodies_) {
    if (!rb) continue;
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    Transform& t = rb->transform();
    const bool moved = t.lastChange() > rb->syncedAt_;
    if (moved && !samePose(glm::vec2(t.position()), t.rotation(), rb->syncedPos_, rb->syncedRot_)) {
      // A contact hook moved the object: the code's placement wins over the step.
      const glm::vec3 p = t.position();
      moveTo(*world_, *b, {p.x, p.y}, glm::radians(t.rotation()));
      rb->syncedPos_ = glm::vec2(p);
      rb->syncedRot_ = t.rotation();
    } else {
      const b2Vec2 bp = b->GetPosition();
      bool set = false;
      if (glm::vec2(bp.x, bp.y) != rb->bodyPos_) {
        t.setPosition({bp.x, bp.y, t.position().z});
        set = true;
      }
      if (b->GetAngle() != rb->bodyAngle_) {
        t.setRotation(glm::degrees(b->GetAngle()));
        set = true;
      }
      if (set) {
        rb->syncedPos_ = glm::vec2(t.position());
        rb->syncedRot_ = t.rotation();
      }
    }
    rb->syncedAt_ = Transform::changeClock();
    rb->bodyPos_ = {b->GetPosition().x, b->GetPosition().y};
    rb->bodyAngle_ = b->GetAngle();
  }
}

}  // namespace qv

// Box2D times every island it solves for its profile, which the engine never
// reads; with each kinematic body an island of its own that is two clock reads
// per body per step. These definitions take the place of the library's.
b2Timer::b2Timer() {}
void b2Timer::Reset() {}
float b2Timer::GetMilliseconds() const { return 0; }
