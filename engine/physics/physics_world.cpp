#include "engine/physics/physics_world.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace qv {
namespace {

template <class T>
void insertBySerial(std::vector<T*>& v, T& item) {
  if (std::find(v.begin(), v.end(), &item) != v.end()) return;
  auto at = std::lower_bound(v.begin(), v.end(), &item,
                             [](const T* a, const T* b) { return a->serial() < b->serial(); });
  v.insert(at, &item);
}

template <class T>
void eraseItem(std::vector<T*>& v, T& item) {
  v.erase(std::remove(v.begin(), v.end(), &item), v.end());
}

bool samePose(glm::vec2 a, float ra, glm::vec2 b, float rb) { return a == b && ra == rb; }

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& /*engine*/)
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, -9.81f))) {
  world_->SetContactListener(&contacts_);
  world_->SetAllowSleeping(false);
  masks_.fill(0xFFFF);
}

PhysicsWorld::~PhysicsWorld() {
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
  }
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
  for (Collider2D* c : colliders_) {
    const b2Filter f = filterFor(c->layer_);
    for (b2Fixture* fx : c->fixtures_) fx->SetFilterData(f);
  }
}

// --- registration -------------------------------------------------------------------
void PhysicsWorld::addBody(Rigidbody2D& rb) { insertBySerial(bodies_, rb); }
void PhysicsWorld::removeBody(Rigidbody2D& rb) { eraseItem(bodies_, rb); }
void PhysicsWorld::addCollider(Collider2D& c) { insertBySerial(colliders_, c); }
void PhysicsWorld::removeCollider(Collider2D& c) { eraseItem(colliders_, c); }

std::vector<Collider2D*> PhysicsWorld::collidersOn(const Rigidbody2D& rb) const {
  std::vector<Collider2D*> out;
  for (Collider2D* c : colliders_) {
    if (c->rb_ == &rb) out.push_back(c);
  }
  return out;
}

void PhysicsWorld::adoptColliders(Rigidbody2D& rb) {
  const GameObject* bodyObject = &rb.gameObject();
  for (Collider2D* c : std::vector<Collider2D*>(colliders_)) {
    if (!c->attached_ || !c->live_ || c->rb_ == &rb) continue;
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
  for (Collider2D* c : std::vector<Collider2D*>(colliders_)) {
    if (&c->gameObject() != &obj || !c->attached_) continue;
    c->detach();
    contacts_.endPairsOf(*c);
  }
}

// --- the step ------------------------------------------------------------------------
void PhysicsWorld::fixedStep(float dt) {
  if (world_->IsLocked()) return;
  for (Collider2D* c : std::vector<Collider2D*>(colliders_)) c->sync();
  pushBodies();
  holdFrozen(false);
  contacts_.beginStep();
  world_->Step(dt, velocityIterations, positionIterations);
  holdFrozen(true);
  TouchMap gaps;
  findSensorGaps(gaps);
  contacts_.finishStep(*world_, gaps);  // game hooks run here
  pullBodies();
}

void PhysicsWorld::pushBodies() {
  for (Rigidbody2D* rb : bodies_) {
    b2Body* b = rb->body_;
    if (!b) continue;
    const glm::vec3 p = rb->transform().position();
    const float r = rb->transform().rotation();
    if (!samePose(glm::vec2(p), r, rb->syncedPos_, rb->syncedRot_)) {
      b->SetTransform({p.x, p.y}, glm::radians(r));
      rb->syncedPos_ = glm::vec2(p);
      rb->syncedRot_ = r;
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
    b2Body* b = rb->body_;
    if (!b || !b->IsEnabled() || b->GetType() == b2_staticBody) continue;
    Transform& t = rb->transform();
    const glm::vec3 p = t.position();
    const float r = t.rotation();
    if (!samePose(glm::vec2(p), r, rb->syncedPos_, rb->syncedRot_)) {
      // A contact hook moved the object: the code's placement wins over the step.
      b->SetTransform({p.x, p.y}, glm::radians(r));
    } else {
      const b2Vec2 bp = b->GetPosition();
      if (glm::vec2(bp.x, bp.y) != rb->bodyPos_) t.setPosition({bp.x, bp.y, p.z});
      if (b->GetAngle() != rb->bodyAngle_) t.setRotation(glm::degrees(b->GetAngle()));
    }
    rb->syncedPos_ = glm::vec2(t.position());
    rb->syncedRot_ = t.rotation();
    rb->bodyPos_ = {b->GetPosition().x, b->GetPosition().y};
    rb->bodyAngle_ = b->GetAngle();
  }
}

}  // namespace qv
