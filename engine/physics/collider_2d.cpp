/*
 * Keeps each collider's Box2D fixtures in step with its object, hosted on the nearest Rigidbody2D
 * or on a static body of its own. Enabling registers the collider with the physics world and
 * attaches it. Setters only mark the shape dirty; sync() later moves the pose, rebuilds the
 * fixtures or changes the host, using clock stamps to skip what has not moved. Detaching leaves
 * contact pairs alone, so the disable and destroy paths tell the world separately.
 */
#include "engine/physics/collider_2d.h"

#include <box2d/box2d.h>

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/engine.h"
#include "engine/physics/fixture_builder.h"
#include "engine/physics/physics_world.h"
#include "engine/physics/rigidbody_2d.h"

namespace qv {
namespace {
// Serials start at 1 and only grow, so a later collider sorts after the earlier ones.
uint64_t nextColliderSerial() {
  static uint64_t next = 0;
  return ++next;
}
}  // namespace

Collider2D::Collider2D() : serial_(nextColliderSerial()) {
  // Room for the usual handful of contacts, made with the collider rather than
  // in the physics step that first touches it.
  pairSlots_.reserve(8);
}

Collider2D::~Collider2D() {
  // Normally onDisable / onDestroy already did this; no hooks from here, the
  // derived part is gone.
  if (!world_) return;
  detach();
  world_->removeCollider(*this);
}

// --- values -------------------------------------------------------------------
void Collider2D::setTrigger(bool on) {
  if (trigger_ == on) return;
  trigger_ = on;
  dirty_ = true;
}

void Collider2D::setOffset(glm::vec2 o) {
  offset_ = o;
  dirty_ = true;
}

void Collider2D::setFriction(float f) {
  friction_ = f;
  dirty_ = true;
}

void Collider2D::setBounciness(float b) {
  bounciness_ = b;
  dirty_ = true;
}

void Collider2D::setDensity(float d) {
  density_ = d < 0 ? 0 : d;
  dirty_ = true;
}

Rigidbody2D* Collider2D::findBody() const { return gameObject().getComponentInParent<Rigidbody2D>(); }

// Once attached, the cached host answers, null included; before that the hierarchy is searched.
Rigidbody2D* Collider2D::attachedRigidbody() const { return attached_ ? rb_ : findBody(); }

b2Body* Collider2D::hostBody() const { return rb_ ? rb_->body() : ownBody_; }

// --- lifecycle ------------------------------------------------------------------
void Collider2D::onEnable() {
  live_ = true;
  // Registration outlasts a disable, so enabling again only attaches.
  if (!world_) {
    world_ = &Engine::current().system<PhysicsWorld>();
    world_->addCollider(*this);
  }
  attach();
}

void Collider2D::onDisable() {
  // Cleared first so that neither attach() nor sync() can put the fixtures back.
  live_ = false;
  // Out of the world first, so an exit hook that re-enables us starts clean.
  detach();
  if (world_) world_->endContactsOf(*this);
}

void Collider2D::onDestroy() {
  live_ = false;
  detach();
  if (world_) world_->removeCollider(*this);
  // A null world also tells the destructor that cleanup is done.
  world_ = nullptr;
}

void Collider2D::attach() {
  if (attached_ || !live_ || !world_) return;
  Rigidbody2D* rb = findBody();
  b2Body* body = nullptr;
  const GameObject* bodyObject = &gameObject();
  if (rb) {
    body = rb->ensureBody();
    bodyObject = &rb->gameObject();
    rb_ = rb;
    auto& list = rb->colliders_;
    // Keeps the body's list in creation order whatever the order of enabling: serial 3 added to 2
    // and 5 lands between them.
    list.insert(
        std::upper_bound(list.begin(), list.end(), this,
                         [](const Collider2D* a, const Collider2D* b) { return a->serial() < b->serial(); }),
        this);
  } else {
    const glm::vec3 p = transform().position();
    const float r = transform().rotation();
    b2BodyDef def;
    def.type = b2_staticBody;
    def.position = {p.x, p.y};
    def.angle = glm::radians(r);
    ownBody_ = world_->box2d().CreateBody(&def);
    body = ownBody_;
    syncedPos_ = glm::vec2(p);
    syncedRot_ = r;
  }
  attached_ = true;
  if (!pairSlots_.empty()) ++reattached_;
  Component::hierarchyChanged();  // the pairs' cached bodies must be looked up again
  bodySeenAt_ = Rigidbody2D::bodiesClock();
  parentsSeenAt_ = Transform::reparentClock();
  buildFixtures(*body, *bodyObject);
  // Stamped after the build, so changes up to here count as covered by these fixtures.
  syncedAt_ = Transform::changeClock();
}

void Collider2D::detach() {
  if (attached_) Component::hierarchyChanged();
  // Fixtures go first, while rb_ or ownBody_ still leads to the body that holds them.
  destroyFixtures();
  if (rb_) std::erase(rb_->colliders_, this);
  if (ownBody_ && world_) world_->box2d().DestroyBody(ownBody_);
  ownBody_ = nullptr;
  rb_ = nullptr;
  attached_ = false;
}

void Collider2D::destroyFixtures() {
  b2Body* body = hostBody();
  if (body && world_) {
    for (b2Fixture* f : fixtures_) body->DestroyFixture(f);
  }
  fixtures_.clear();
  // The body's mass can depend on the shapes just removed, so it is applied again.
  if (rb_) rb_->applyMass();
}

// The key holds two floats for the body object's scale, then five for each object from this one up
// to, but excluding, the body object: 2 on the body's own object, 7 on a direct child. The body's
// position and rotation are left out because they do not alter the shapes.
void Collider2D::buildKey(const GameObject& bodyObject) {
  const glm::vec3 s = bodyObject.transform().lossyScale();
  PoolVector<float>& key = key_;
  key.assign({s.x, s.y});
  for (const GameObject* o = &gameObject(); o && o != &bodyObject; o = o->parentObject()) {
    const Transform& t = o->transform();
    const glm::vec3 lp = t.localPosition();
    const glm::vec3 ls = t.localScale();
    key.insert(key.end(), {lp.x, lp.y, t.localRotation(), ls.x, ls.y});
  }
}

// Walks the same values in the same order as buildKey(), so the two must change together.
// Comparison is exact.
bool Collider2D::keyMatches(const GameObject& bodyObject) const {
  const glm::vec3 s = bodyObject.transform().lossyScale();
  size_t i = 0;
  auto next = [&](float v) { return i < key_.size() && key_[i++] == v; };
  if (!next(s.x) || !next(s.y)) return false;
  for (const GameObject* o = &gameObject(); o && o != &bodyObject; o = o->parentObject()) {
    const Transform& t = o->transform();
    const glm::vec3 lp = t.localPosition();
    const glm::vec3 ls = t.localScale();
    if (!next(lp.x) || !next(lp.y) || !next(t.localRotation()) || !next(ls.x) || !next(ls.y)) return false;
  }
  // Leftover values mean the chain has become shorter since the build.
  return i == key_.size();
}

void Collider2D::buildFixtures(b2Body& body, const GameObject& bodyObject) {
  buildKey(bodyObject);
  layer_ = gameObject().layer();
  dirty_ = false;
  // Body frame: the body object's position and rotation without its scale, so
  // the shape carries the world scale and the chain of local placements below it.
  const glm::vec3 s = bodyObject.transform().lossyScale();
  glm::mat4 toBody = glm::scale(glm::mat4(1.0f), glm::vec3(s.x, s.y, 1.0f));
  PoolVector<const Transform*> chain;
  for (const GameObject* o = &gameObject(); o && o != &bodyObject; o = o->parentObject()) {
    chain.push_back(&o->transform());
  }
  // The chain was gathered from the collider upwards, so it is multiplied in reverse. With body
  // scale 2 and a child at x = 3, the child's local x = 1 becomes 4, then 8.
  for (auto it = chain.rbegin(); it != chain.rend(); ++it) toBody = toBody * (*it)->localMatrix();

  b2FixtureDef def;
  def.friction = friction_;
  def.restitution = bounciness_;
  def.density = density_;
  def.isSensor = trigger_;
  def.filter = world_->filterFor(layer_);
  // Leads from a fixture back to its collider, so the fixtures must be destroyed before the
  // collider is.
  def.userData.pointer = reinterpret_cast<uintptr_t>(this);
  FixtureBuilder builder(body, def, toBody, fixtures_);
  buildShapes(builder);
  if (rb_) rb_->applyMass();
}

void Collider2D::sync() {
  if (!world_ || !live_) return;
  // A body added, removed or re-parented above us moves the fixtures to the new host.
  if (attached_ &&
      (bodySeenAt_ != Rigidbody2D::bodiesClock() || parentsSeenAt_ != Transform::reparentClock())) {
    // Both clocks are global: a new value may come from an unrelated object, so only a different
    // nearest body causes a detach. Otherwise the stamps are refreshed to spare the next search.
    if (findBody() != rb_) {
      detach();
    } else {
      bodySeenAt_ = Rigidbody2D::bodiesClock();
      parentsSeenAt_ = Transform::reparentClock();
    }
  }
  // Also reached right after the detach above; attach() builds from current values, leaving
  // nothing more to sync.
  if (!attached_) {
    attach();
    return;
  }
  b2Body* body = hostBody();
  if (!body) return;
  // Nothing on the way up moved since the last check: pose and shapes still fit.
  const bool unmoved = !dirty_ && transform().lastChange() <= syncedAt_;
  const GameObject& bodyObject = rb_ ? rb_->gameObject() : gameObject();
  if (!rb_ && !unmoved) {
    const glm::vec3 p = transform().position();
    const float r = transform().rotation();
    // A change of scale alone also gets here, and then the static body need not be moved.
    if (glm::vec2(p) != syncedPos_ || r != syncedRot_) {
      body->SetTransform({p.x, p.y}, glm::radians(r));
      syncedPos_ = glm::vec2(p);
      syncedRot_ = r;
    }
  }
  // A body that merely moves advances the clock but still matches the key, so its fixtures
  // survive. A dirty shape value is not in the key and forces the rebuild.
  if (!unmoved && (dirty_ || !keyMatches(bodyObject))) {
    destroyFixtures();
    buildFixtures(*body, bodyObject);
  } else if (gameObject().layer() != layer_) {
    // A layer change leaves the transform stamps alone, so it is compared on every sync; swapping
    // the filter avoids a rebuild.
    layer_ = gameObject().layer();
    const b2Filter filter = world_->filterFor(layer_);
    for (b2Fixture* f : fixtures_) f->SetFilterData(filter);
  }
  // If this stores 40, a later change to this object or an ancestor is stamped 41 or more and
  // triggers the checks again.
  syncedAt_ = Transform::changeClock();
}

}  // namespace qv
