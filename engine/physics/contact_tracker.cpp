#include "engine/physics/contact_tracker.h"

#include <utility>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/collision_2d.h"
#include "engine/physics/rigidbody_2d.h"

namespace qv {
namespace {

Collider2D* colliderOf(b2Fixture* f) { return reinterpret_cast<Collider2D*>(f->GetUserData().pointer); }

// Oriented from fixture A to fixture B, as Box2D sees the contact.
ContactSample sampleOf(b2Contact* c, bool trigger) {
  ContactSample s;
  const b2Body* a = c->GetFixtureA()->GetBody();
  const b2Body* b = c->GetFixtureB()->GetBody();
  b2Vec2 at = 0.5f * (a->GetWorldCenter() + b->GetWorldCenter());
  const int n = c->GetManifold()->pointCount;
  if (!trigger && n > 0) {
    b2WorldManifold wm;
    c->GetWorldManifold(&wm);
    s.pointCount = n;
    for (int i = 0; i < n; ++i) s.points[static_cast<size_t>(i)] = {wm.points[i].x, wm.points[i].y};
    s.normal = {wm.normal.x, wm.normal.y};
    at = wm.points[0];
  }
  const b2Vec2 rv = b->GetLinearVelocityFromWorldPoint(at) - a->GetLinearVelocityFromWorldPoint(at);
  s.relativeVelocity = {rv.x, rv.y};
  return s;
}

// The first record of a step wins: Box2D's time-of-impact pass calls the
// listener again after the solver ran, when the impact speed is already gone.
void recordInto(TouchMap& map, b2Contact* c) {
  Collider2D* a = colliderOf(c->GetFixtureA());
  Collider2D* b = colliderOf(c->GetFixtureB());
  if (!a || !b || a == b) return;
  const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  ContactTracker::addTouch(map, *a, *b, trigger, sampleOf(c, trigger));
}

}  // namespace

void ContactTracker::addTouch(TouchMap& map, Collider2D& a, Collider2D& b, bool trigger,
                              const ContactSample& s) {
  const bool swap = b.serial() < a.serial();
  const PairKey key{swap ? b.serial() : a.serial(), swap ? a.serial() : b.serial(), trigger};
  if (map.count(key)) return;
  Touch t{swap ? &b : &a, swap ? &a : &b, s};
  if (swap) {
    t.sample.normal = -s.normal;
    t.sample.relativeVelocity = -s.relativeVelocity;
  }
  map.emplace(key, t);
}

// --- inside Step: copy out only ------------------------------------------------
void ContactTracker::beginStep() {
  stepTouches_.clear();
  inStep_ = true;
}

void ContactTracker::BeginContact(b2Contact* contact) {
  if (inStep_) recordInto(stepTouches_, contact);
}

void ContactTracker::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  // Every touching solid contact passes here each step before the solver, while
  // the velocities are still those of the impact.
  if (inStep_) recordInto(stepTouches_, contact);
}

// --- after Step: diff and dispatch ---------------------------------------------------
void ContactTracker::finishStep(b2World& world, const TouchMap& extra) {
  inStep_ = false;
  // Touched during the step (even if it ended within it), or touching now.
  TouchMap now = std::move(stepTouches_);
  stepTouches_.clear();
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    if (c->IsTouching()) recordInto(now, c);
  }
  for (const auto& [key, t] : extra) now.emplace(key, t);

  std::vector<Event> exits;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (now.count(it->first)) {
      ++it;
      continue;
    }
    if (it->second.entered) exits.push_back({Phase::Exit, it->first, it->second});
    it = pairs_.erase(it);
  }
  std::vector<Event> rest;
  for (const auto& [key, t] : now) {
    auto it = pairs_.find(key);
    const Phase phase = it == pairs_.end() ? Phase::Enter : Phase::Stay;
    if (it == pairs_.end()) {
      Pair p;
      p.lo = Ref<Collider2D>(t.lo);
      p.hi = Ref<Collider2D>(t.hi);
      p.id = nextId_++;
      it = pairs_.emplace(key, std::move(p)).first;
    }
    Pair& p = it->second;
    p.rbLo = Ref<Rigidbody2D>(t.lo->attachedRigidbody());
    p.rbHi = Ref<Rigidbody2D>(t.hi->attachedRigidbody());
    p.sample = t.sample;
    rest.push_back({phase, key, p});
  }
  // Exits first, so a trigger switched to solid reads exit-then-enter.
  for (auto& ev : exits) queue_.push_back(std::move(ev));
  for (auto& ev : rest) queue_.push_back(std::move(ev));
  drain();
}

void ContactTracker::endPairsOf(const Collider2D& c) {
  const uint64_t s = c.serial();
  std::vector<Event> exits;
  for (auto it = pairs_.begin(); it != pairs_.end();) {
    if (it->first.lo != s && it->first.hi != s) {
      ++it;
      continue;
    }
    if (it->second.entered) {
      Event ev{Phase::Exit, it->first, it->second};
      ev.goneLo = it->first.lo == s;
      ev.goneHi = it->first.hi == s;
      exits.push_back(std::move(ev));
    }
    it = pairs_.erase(it);
  }
  for (auto& ev : exits) post(std::move(ev));
}

void ContactTracker::post(Event ev) {
  queue_.push_back(std::move(ev));
  drain();
}

void ContactTracker::drain() {
  // A hook that ends contacts (disables a collider, deactivates an object) only
  // queues the exits; they follow once the running event has reached both sides.
  if (draining_) return;
  draining_ = true;
  while (!queue_.empty()) {
    Event ev = std::move(queue_.front());
    queue_.pop_front();
    deliver(ev);
  }
  draining_ = false;
}

void ContactTracker::deliver(const Event& ev) {
  if (!ev.pair.lo || !ev.pair.hi) return;  // no hook can be handed a collider that is gone
  if (ev.phase != Phase::Exit) {
    auto it = pairs_.find(ev.key);
    if (it == pairs_.end() || it->second.id != ev.pair.id) return;  // ended since it was queued
    if (ev.phase == Phase::Enter) it->second.entered = true;
  }
  deliverSide(ev, true);
  deliverSide(ev, false);
}

void ContactTracker::deliverSide(const Event& ev, bool loSide) {
  Collider2D* self = (loSide ? ev.pair.lo : ev.pair.hi).get();
  Collider2D* other = (loSide ? ev.pair.hi : ev.pair.lo).get();
  if (!self || !other) return;
  // Nothing that is on its way out hears contacts: neither the side that is
  // leaving nor a survivor that goes in the same frame (a scene unload takes all).
  if (self->gameObject().isDestroying()) return;
  Rigidbody2D* rbSelf = (loSide ? ev.pair.rbLo : ev.pair.rbHi).get();
  Rigidbody2D* rbOther = (loSide ? ev.pair.rbHi : ev.pair.rbLo).get();

  Collision2D col;
  if (!ev.key.trigger) {
    const ContactSample& s = ev.pair.sample;
    col.collider = other;
    col.otherCollider = self;
    col.rigidbody = rbOther;
    col.otherRigidbody = rbSelf;
    col.gameObject = &other->gameObject();
    if (ev.phase != Phase::Exit) {
      for (int i = 0; i < s.pointCount; ++i) col.contacts.push_back(s.points[static_cast<size_t>(i)]);
    }
    col.normal = loSide ? -s.normal : s.normal;
    col.relativeVelocity = loSide ? s.relativeVelocity : -s.relativeVelocity;
  }
  const Ref<Collider2D> otherRef(other);
  auto visit = [&](GameObject& obj) {
    const Ref<GameObject> objRef(obj);
    const size_t n = obj.components().size();  // components added by a hook wait for the next event
    for (size_t i = 0; i < n; ++i) {
      if (!objRef || !otherRef || i >= obj.components().size()) return;
      Component& c = *obj.components()[i];
      if (ev.key.trigger) {
        if (ev.phase == Phase::Enter) c.onTriggerEnter(*other);
        else if (ev.phase == Phase::Stay) c.onTriggerStay(*other);
        else c.onTriggerExit(*other);
      } else {
        if (ev.phase == Phase::Enter) c.onCollisionEnter(col);
        else if (ev.phase == Phase::Stay) c.onCollisionStay(col);
        else c.onCollisionExit(col);
      }
    }
  };
  GameObject* selfObject = &self->gameObject();
  const Ref<GameObject> selfRef(selfObject);
  visit(*selfObject);
  // The body's object hears its compound children's contacts too.
  if (Rigidbody2D* rb = (loSide ? ev.pair.rbLo : ev.pair.rbHi).get(); rb && selfRef &&
                                                                        &rb->gameObject() != selfObject) {
    visit(rb->gameObject());
  }
}

}  // namespace qv
