#include "engine/physics/rigidbody_2d.h"

#include <box2d/box2d.h>

#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"

namespace qv {
namespace {

uint64_t nextBodySerial() {
  static uint64_t next = 0;
  return ++next;
}

b2BodyType toBox2d(BodyType2D t) {
  switch (t) {
    case BodyType2D::Kinematic:
      return b2_kinematicBody;
    case BodyType2D::Static:
      return b2_staticBody;
    case BodyType2D::Dynamic:
      break;
  }
  return b2_dynamicBody;
}

b2Vec2 toB2(glm::vec2 v) { return {v.x, v.y}; }

}  // namespace

Rigidbody2D::Rigidbody2D() : serial_(nextBodySerial()) { ++bodiesMade_; }

Rigidbody2D::~Rigidbody2D() {
  ++bodiesMade_;
  destroyBody();
  if (world_) world_->removeBody(*this);
}

b2Body* Rigidbody2D::ensureBody() {
  if (body_) return body_;
  if (!world_) {
    world_ = &Engine::current().system<PhysicsWorld>();
    world_->addBody(*this);
  }
  const glm::vec3 p = transform().position();
  const float r = transform().rotation();
  b2BodyDef def;
  def.type = toBox2d(type_);
  def.position = {p.x, p.y};
  def.angle = glm::radians(r);
  def.linearVelocity = toB2(velocity_);
  def.angularVelocity = glm::radians(angularVelocity_);
  def.linearDamping = linearDrag_;
  def.angularDamping = angularDrag_;
  def.gravityScale = gravityScale_;
  def.fixedRotation = (constraints_ & RigidbodyConstraints2D::FreezeRotation) != 0;
  def.allowSleep = false;  // until applySleep() finds it may
  def.enabled = simulated_ && live_;
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  body_ = world_->box2d().CreateBody(&def);
  applySleep();
  syncedPos_ = glm::vec2(p);
  syncedRot_ = r;
  syncedAt_ = Transform::changeClock();
  bodyPos_ = {body_->GetPosition().x, body_->GetPosition().y};
  bodyAngle_ = body_->GetAngle();
  return body_;
}

void Rigidbody2D::destroyBody() {
  if (!body_) return;
  if (world_) {
    // Fixtures go with the body; their colliders find a new home before the next step.
    for (Collider2D* c : world_->collidersOn(*this)) c->detach();
    world_->box2d().DestroyBody(body_);
  }
  body_ = nullptr;
}

void Rigidbody2D::onEnable() {
  live_ = true;
  ensureBody();
  applyEnabled();
  // A body added to a live object takes over the colliders below it at once.
  if (world_) world_->adoptColliders(*this);
}

void Rigidbody2D::onDisable() {
  live_ = false;
  applyEnabled();
}

void Rigidbody2D::onDestroy() {
  live_ = false;
  destroyBody();
  if (world_) world_->removeBody(*this);
  world_ = nullptr;
}

void Rigidbody2D::applyEnabled() {
  if (!body_) return;
  const bool on = simulated_ && live_;
  if (body_->IsEnabled() == on) return;
  body_->SetEnabled(on);
  // Box2D drops the contacts silently for us; the survivors still need their exits.
  if (!on && world_) {
    for (Collider2D* c : world_->collidersOn(*this)) world_->endContactsOf(*c);
  }
}

void Rigidbody2D::applySleep() {
  if (!body_) return;
  // A kinematic body of triggers alone that stands exactly still joins no island
  // (trigger contacts never do) and its solve would change nothing, so Box2D may
  // leave it out; its contacts still update, as the other side is always awake.
  // Anything that moves by itself or pushes stays awake: sleep would stop it.
  bool still = body_->GetType() == b2_kinematicBody && body_->GetLinearVelocity() == b2Vec2(0, 0) &&
               body_->GetAngularVelocity() == 0;
  for (const b2Fixture* f = body_->GetFixtureList(); f && still; f = f->GetNext()) still = f->IsSensor();
  if (body_->IsSleepingAllowed() != still) body_->SetSleepingAllowed(still);
}

void Rigidbody2D::applyMass() {
  if (!body_) return;
  applySleep();
  body_->ResetMassData();
  if (mass_ <= 0 || body_->GetType() != b2_dynamicBody) return;
  b2MassData md;
  body_->GetMassData(&md);
  // Keep the shape of the inertia, scaled to the fixed mass; md.I is about the body origin.
  const float c2 = b2Dot(md.center, md.center);
  const float centreI = md.I - md.mass * c2;
  md.I = (md.mass > 0 ? centreI * (mass_ / md.mass) : 0) + mass_ * c2;
  md.mass = mass_;
  body_->SetMassData(&md);
}

void Rigidbody2D::setBodyType(BodyType2D type) {
  type_ = type;
  if (!body_) return;
  body_->SetType(toBox2d(type));
  applyMass();
}

glm::vec2 Rigidbody2D::velocity() const {
  if (!body_) return velocity_;
  const b2Vec2 v = body_->GetLinearVelocity();
  return {v.x, v.y};
}

void Rigidbody2D::setVelocity(glm::vec2 v) {
  velocity_ = v;
  if (!body_) return;
  body_->SetLinearVelocity(toB2(v));
  applySleep();
}

float Rigidbody2D::angularVelocity() const {
  return body_ ? glm::degrees(body_->GetAngularVelocity()) : angularVelocity_;
}

void Rigidbody2D::setAngularVelocity(float degreesPerSecond) {
  angularVelocity_ = degreesPerSecond;
  if (!body_) return;
  body_->SetAngularVelocity(glm::radians(degreesPerSecond));
  applySleep();
}

void Rigidbody2D::setGravityScale(float scale) {
  gravityScale_ = scale;
  if (body_) body_->SetGravityScale(scale);
}

float Rigidbody2D::mass() const { return body_ ? body_->GetMass() : mass_; }

void Rigidbody2D::setMass(float kg) {
  mass_ = kg > 0 ? kg : 0;
  applyMass();
}

void Rigidbody2D::setLinearDrag(float perSecond) {
  linearDrag_ = perSecond;
  if (body_) body_->SetLinearDamping(perSecond);
}

void Rigidbody2D::setAngularDrag(float perSecond) {
  angularDrag_ = perSecond;
  if (body_) body_->SetAngularDamping(perSecond);
}

void Rigidbody2D::addForce(glm::vec2 force, ForceMode2D mode) {
  const bool now = body_ && body_->IsEnabled();
  if (mode == ForceMode2D::Impulse) {
    if (now)
      body_->ApplyLinearImpulseToCenter(toB2(force), true);
    else
      pendingImpulse_ += force;
  } else {
    // Box2D clears forces after every step, which is exactly "the next step only".
    if (now)
      body_->ApplyForceToCenter(toB2(force), true);
    else
      pendingForce_ += force;
  }
}

void Rigidbody2D::setConstraints(uint32_t flags) {
  constraints_ = flags;
  if (!body_) return;
  body_->SetFixedRotation((flags & RigidbodyConstraints2D::FreezeRotation) != 0);
  applyMass();
}

glm::vec2 Rigidbody2D::position() const {
  if (!body_) return glm::vec2(transform().position());
  return {body_->GetPosition().x, body_->GetPosition().y};
}

float Rigidbody2D::rotation() const {
  return body_ ? glm::degrees(body_->GetAngle()) : transform().rotation();
}

void Rigidbody2D::setSimulated(bool on) {
  simulated_ = on;
  applyEnabled();
}

}  // namespace qv
