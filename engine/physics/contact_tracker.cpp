// Contacts from the physics world to the behaviours' hooks, in this order:
//   the pair table   one slot per touching pair, linked from both colliders
//   recording        what the world reported during the step
//   after Step       sort and merge with the live pairs, dispatch; the colliders'
//                    pair lists; pairs ended by a leaving collider, a scene or a world
//   delivery         the queue drained and the hooks called on both sides
#include "engine/physics/contact_tracker.h"

#include <algorithm>
#include <iterator>
#include <utility>

#include "engine/physics/collider_2d.h"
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

template <class T>
void keepRef(Ref<T>& ref, T* now) {
  // Re-pointing a handle costs a reference count; most pairs keep their bodies.
  if (ref.get() != now) ref.reset(now);
}

}  // namespace

ContactTracker::ContactTracker() {
  // Room for a busy stage up front, so play does not grow the tables step by step.
  slots_.reserve(1024);
  freeSlots_.reserve(1024);
  touches_.reserve(1024);
  order_.reserve(1024);
  rising_.reserve(1024);
  rest_.reserve(256);
  samples_.reserve(64);
  live_.reserve(1024);
  nextLive_.reserve(1024);
  queue_.reserve(256);
  exits_.reserve(64);
  endLists_.resize(2);
  for (EndLists& l : endLists_) {
    l.heard.reserve(1024);
    l.exits.reserve(1024);
  }
}

// --- the pair table -----------------------------------------------------------------
ContactTracker::Key ContactTracker::keyOf(const Slot& p) {
  return {p.loSerial, p.hiSerial << 1 | (p.trigger ? 1 : 0)};
}

uint32_t ContactTracker::newSlot(Collider2D& lo, Collider2D& hi, bool trigger) {
  uint32_t s;
  if (!freeSlots_.empty()) {
    s = freeSlots_.back();
    freeSlots_.pop_back();
  } else {
    s = top_++;
    if (s == slots_.size()) slots_.emplace_back();
  }
  Slot& p = slots_[s];
  keepRef(p.data.lo, &lo);
  keepRef(p.data.hi, &hi);
  // Touched colliders have fixtures, so their body is rb_.
  keepRef(p.data.rbLo, lo.rb_);
  keepRef(p.data.rbHi, hi.rb_);
  p.loSerial = lo.serial();
  p.hiSerial = hi.serial();
  p.trigger = trigger;
  p.entered = false;
  p.id = nextId_++;
  if (lo.pairSlots_.size() == lo.pairSlots_.capacity()) growLinks(lo.pairSlots_);
  if (hi.pairSlots_.size() == hi.pairSlots_.capacity()) growLinks(hi.pairSlots_);
  p.loAt = static_cast<uint32_t>(lo.pairSlots_.size());
  lo.pairSlots_.push_back({hi.serial() << 1 | (trigger ? 1 : 0), s});
  p.hiAt = static_cast<uint32_t>(hi.pairSlots_.size());
  hi.pairSlots_.push_back({lo.serial() << 1 | (trigger ? 1 : 0), s});
  return s;
}

void ContactTracker::unlinkAt(Collider2D& c, uint32_t at) {
  auto& list = c.pairSlots_;
  const PairLink moved = list.back();
  list.pop_back();
  if (at >= list.size()) return;  // it was the last one
  list[at] = moved;
  Slot& m = slots_[moved.slot];
  (m.loSerial == c.serial() ? m.loAt : m.hiAt) = at;
}

bool ContactTracker::exitHeard(const Slot& p) const {
  const Collider2D* lo = p.data.lo.get();
  const Collider2D* hi = p.data.hi.get();
  return p.entered && lo && hi && !(lo->gameObject().isDestroying() && hi->gameObject().isDestroying());
}

void ContactTracker::freeSlot(uint32_t slot) {
  Slot& p = slots_[slot];
  // The handles stay: a hook still running may be reading this pair's data.
  if (Collider2D* lo = p.data.lo.get()) unlinkAt(*lo, p.loAt);
  if (Collider2D* hi = p.data.hi.get()) unlinkAt(*hi, p.hiAt);
  p.id = 0;
  freeSlots_.push_back(slot);
}

// Tables smaller than this are left as they are: packing them would gain nothing.
constexpr uint32_t kPackFrom = 4096;

void ContactTracker::packSlots() {
  // Between steps every pair in use has its entry in live_, and the holes below
  // the count in use are exactly as many as the pairs above it.
  const uint32_t used = top_ - static_cast<uint32_t>(freeSlots_.size());
  const auto above = std::count_if(live_.begin(), live_.end(),
                                   [used](const Live& e) { return e.slot != kDead && e.slot >= used; });
  if (above != std::count_if(freeSlots_.begin(), freeSlots_.end(), [used](uint32_t s) { return s < used; }))
    return;  // a pair in use without its entry would be lost: leave the table as it is
  std::erase_if(freeSlots_, [used](uint32_t s) { return s >= used; });
  size_t hole = 0;
  for (Live& e : live_) {
    if (e.slot == kDead || e.slot < used) continue;
    const uint32_t to = freeSlots_[hole++];
    Slot& p = slots_[to];
    p = std::move(slots_[e.slot]);
    if (Collider2D* lo = p.data.lo.get()) lo->pairSlots_[p.loAt].slot = to;
    if (Collider2D* hi = p.data.hi.get()) hi->pairSlots_[p.hiAt].slot = to;
    e.slot = to;
  }
  freeSlots_.clear();
  slots_.resize(used);
  top_ = used;
  // The room goes too once it is far past what is in use (copying into fresh
  // memory costs a page fault per 4 KiB, so a table still half full keeps it).
  if (slots_.capacity() > 8 * std::max<size_t>(used, kPackFrom)) {
    std::vector<Slot> room;
    room.reserve(2 * std::max<size_t>(used, kPackFrom));
    std::move(slots_.begin(), slots_.end(), std::back_inserter(room));
    slots_.swap(room);
  }
}

void ContactTracker::markDead(uint32_t slot) {
  const Key key = keyOf(slots_[slot]);
  auto it = std::lower_bound(live_.begin(), live_.end(), key,
                             [](const Live& e, const Key& k) { return e.key < k; });
  if (it != live_.end() && it->key == key && it->slot == slot) it->slot = kDead;
}

bool ContactTracker::hears(Collider2D& c, Component::Hook hook) {
  // Asked for every touching pair: worked out once a step per collider and kept beside its serial.
  if (c.heardAt_ != step_) {
    using H = Component::Hook;
    uint8_t bits = 0;
    for (const H h : {H::TriggerStay, H::CollisionStay}) {
      const bool uses = c.gameObject().mayUse(h) || (c.rb_ && c.rb_->gameObject().mayUse(h));
      if (uses) bits = static_cast<uint8_t>(bits | (h == H::TriggerStay ? 1 : 2));
    }
    c.heard_ = bits;
    c.heardAt_ = step_;
  }
  return (c.heard_ & (hook == Component::Hook::TriggerStay ? 1 : 2)) != 0;
}

ContactTracker::Event ContactTracker::exitOf(uint32_t slot) {
  const Slot& p = slots_[slot];
  Event ev{Phase::Exit, p.trigger, false, false, slot};
  ev.exit = static_cast<uint32_t>(exits_.size());
  exits_.push_back(p.data);
  return ev;
}

// --- recording --------------------------------------------------------------------------
void ContactTracker::beginStep() {
  ++step_;
  if (top_ >= kPackFrom && 2 * freeSlots_.size() > top_ && idle()) packSlots();
  touches_.clear();
  order_.clear();
  searchFrom_ = 0;
  samples_.clear();
  inStep_ = true;
}

void ContactTracker::touch(Collider2D& a, Collider2D& b, bool trigger, const ContactSample& s) {
  const bool swap = b.serial() < a.serial();
  Collider2D& lo = swap ? b : a;
  Collider2D& hi = swap ? a : b;
  uint32_t sample = kNoSample;
  if (!trigger) {
    sample = static_cast<uint32_t>(samples_.size());
    samples_.push_back(s);
    if (swap) {
      samples_.back().normal = -s.normal;
      samples_.back().relativeVelocity = -s.relativeVelocity;
    }
  }
  // No hook runs between the touches and the merge, so what is heard now is heard then.
  const Component::Hook stay = trigger ? Component::Hook::TriggerStay : Component::Hook::CollisionStay;
  const bool silent = !hears(lo, stay) && !hears(hi, stay);
  order_.push_back(
      {{lo.serial(), hi.serial() << 1 | (trigger ? 1 : 0)}, static_cast<uint32_t>(touches_.size())});
  touches_.push_back({&lo, &hi, sample, silent});
}

// The first record of a step wins: Box2D's time-of-impact pass calls the
// listener again after the solver ran, when the impact speed is already gone.
void ContactTracker::record(b2Contact* c) {
  Collider2D* a = colliderOf(c->GetFixtureA());
  Collider2D* b = colliderOf(c->GetFixtureB());
  if (!a || !b || a == b) return;
  const bool trigger = c->GetFixtureA()->IsSensor() || c->GetFixtureB()->IsSensor();
  touch(*a, *b, trigger, sampleOf(c, trigger));
}

void ContactTracker::BeginContact(b2Contact* contact) {
  if (inStep_) record(contact);
}

void ContactTracker::PreSolve(b2Contact* contact, const b2Manifold* /*oldManifold*/) {
  // Every touching solid contact passes here each step before the solver, while
  // the velocities are still those of the impact.
  if (inStep_) record(contact);
}

// --- after Step: diff and dispatch ---------------------------------------------------
void ContactTracker::endStep(b2World& world) {
  // Touched during the step (even if it ended within it), or touching now.
  for (b2Contact* c = world.GetContactList(); c; c = c->GetNext()) {
    if (c->IsTouching()) record(c);
  }
  inStep_ = false;
  searchFrom_ = touches_.size();
}

// Below this many records one plain sort costs less than splitting them up.
constexpr size_t kPlainSort = 256;

void ContactTracker::sortOrder() {
  // The overlap search goes through the colliders by serial, so most of its
  // records come in runs of one lower serial, the runs rising: those are sorted
  // run by run, the few others (Box2D's, pairs whose lower side does not search)
  // on their own, and the two streams merged.
  auto less = [](const Ordered& x, const Ordered& y) {
    return x.key < y.key || (x.key == y.key && x.touch < y.touch);
  };
  if (order_.size() <= kPlainSort) {
    std::sort(order_.begin(), order_.end(), less);
    return;
  }
  rising_.clear();
  rest_.clear();
  uint64_t last = 0;
  for (size_t k = 0; k < order_.size(); ++k) {
    const Ordered& o = order_[k];
    if (k >= searchFrom_ && o.key.lo >= last) {
      last = o.key.lo;
      rising_.push_back(o);
    } else {
      rest_.push_back(o);
    }
  }
  for (size_t b = 0; b < rising_.size();) {
    size_t e = b + 1;
    while (e < rising_.size() && rising_[e].key.lo == rising_[b].key.lo) ++e;
    std::sort(rising_.begin() + static_cast<std::ptrdiff_t>(b),
              rising_.begin() + static_cast<std::ptrdiff_t>(e), less);
    b = e;
  }
  std::sort(rest_.begin(), rest_.end(), less);
  std::merge(rising_.begin(), rising_.end(), rest_.begin(), rest_.end(), order_.begin(), less);
}

void ContactTracker::merge() {
  sortOrder();
  // A body changes only when a collider attaches again; while none with pairs
  // has, the bodies kept with the pairs are the ones they have now.
  const bool refreshBodies = Collider2D::reattached_ != reattachSeen_;
  reattachSeen_ = Collider2D::reattached_;
  const uint64_t epoch = Component::hierarchyEpoch();
  nextLive_.clear();
  size_t i = 0, j = 0;
  const size_t ni = order_.size(), nj = live_.size();
  while (i < ni || j < nj) {
    if (j < nj && live_[j].slot == kDead) {
      ++j;
      continue;
    }
    if (i == ni || (j < nj && live_[j].key < order_[i].key)) {
      // Touched last step, not in this one: it ends. Exits go first, so a
      // trigger switched to solid reads exit-then-enter.
      const uint32_t s = live_[j++].slot;
      if (exitHeard(slots_[s])) queue_.push_back(exitOf(s));
      freeSlot(s);
      continue;
    }
    const Ordered& o = order_[i];
    const Touch& t = touches_[o.touch];
    const bool trigger = (o.key.hi & 1) != 0;
    Live e{o.key, 0, false, false};
    if (j < nj && live_[j].key == o.key) {
      e.slot = live_[j++].slot;
      e.silent = t.silent;
      if (!trigger || refreshBodies) {
        Slot& p = slots_[e.slot];
        if (!trigger) p.data.sample = samples_[t.sample];
        if (refreshBodies) {
          keepRef(p.data.rbLo, t.lo->rb_);
          keepRef(p.data.rbHi, t.hi->rb_);
        }
      }
    } else {
      e.slot = newSlot(*t.lo, *t.hi, trigger);
      e.enter = true;
      if (!trigger) slots_[e.slot].data.sample = samples_[t.sample];
    }
    nextLive_.push_back(e);
    // Later records of the same pair in this step are passed over.
    while (++i < ni && order_[i].key == o.key) {
    }
  }
  live_.swap(nextLive_);
  silentEpoch_ = epoch;
}

void ContactTracker::dispatch() {
  // No exit is waiting between steps (every queue drains at once), so their payloads can go.
  if (!draining_) exits_.clear();
  merge();
  walking_ = true;
  walkAt_ = queue_.size();
  walkPos_ = 0;
  drain();
}

// A collider's first room for pairs (reserved with it); only lists grown past it are kept.
constexpr size_t kFirstRoom = 8;

void ContactTracker::keepLinks(Collider2D& c) {
  constexpr size_t kKept = 256;
  if (!c.gameObject().isDestroying() || !c.pairSlots_.empty() || c.pairSlots_.capacity() <= kFirstRoom ||
      spareLinks_.size() >= kKept)
    return;
  spareLinks_.emplace_back();
  spareLinks_.back().swap(c.pairSlots_);
}

void ContactTracker::growLinks(PoolVector<PairLink>& list) {
  // The newest spare with room to spare (the kept lists differ in size).
  size_t i = spareLinks_.size();
  while (i > 0 && spareLinks_[i - 1].capacity() <= list.size()) --i;
  if (i == 0) return;  // grows as usual
  PoolVector<PairLink>& spare = spareLinks_[i - 1];
  spare.assign(list.begin(), list.end());
  list.swap(spare);
  // The list's old room becomes a spare in its turn, if it is more than a first room.
  if (spare.capacity() <= kFirstRoom) {
    spareLinks_.erase(spareLinks_.begin() + static_cast<std::ptrdiff_t>(i - 1));
  } else {
    spare.clear();
  }
}

void ContactTracker::endPairsOf(Collider2D& c) {
  if (c.pairSlots_.empty()) {
    keepLinks(c);
    return;
  }
  // Most pairs end unheard (both sides on their way out): free those at once
  // and order only the ones that still owe an exit.
  if (endDepth_ == endLists_.size()) endLists_.emplace_back();
  EndLists& lists = endLists_[endDepth_++];
  struct Leave {
    size_t& depth;
    ~Leave() { --depth; }
  } leave{endDepth_};
  std::vector<uint32_t>& heard = lists.heard;
  heard.clear();
  for (size_t i = c.pairSlots_.size(); i-- > 0;) {
    const uint32_t slot = c.pairSlots_[i].slot;
    markDead(slot);
    if (exitHeard(slots_[slot]))
      heard.push_back(slot);
    else
      freeSlot(slot);
  }
  if (heard.empty()) {
    keepLinks(c);
    return;
  }
  std::sort(heard.begin(), heard.end(),
            [this](uint32_t a, uint32_t b) { return keyOf(slots_[a]) < keyOf(slots_[b]); });
  const uint64_t s = c.serial();
  std::vector<Event>& exits = lists.exits;
  exits.clear();
  for (uint32_t slot : heard) {
    Event ev = exitOf(slot);
    ev.goneLo = slots_[slot].loSerial == s;
    ev.goneHi = slots_[slot].hiSerial == s;
    exits.push_back(std::move(ev));
    freeSlot(slot);
  }
  // One at a time: what an exit's hooks end is heard before the next exit.
  for (Event& ev : exits) {
    queue_.push_back(std::move(ev));
    drain();
  }
  keepLinks(c);
}

void ContactTracker::dropUnheard() {
  std::vector<Collider2D*> touchedLists;
  auto gone = [](const Collider2D* c) { return !c || c->gameObject().isDestroying(); };
  bool any = false;
  for (uint32_t s = 0; s < top_; ++s) {
    Slot& p = slots_[s];
    if (p.id == 0) continue;
    Collider2D* lo = p.data.lo.get();
    Collider2D* hi = p.data.hi.get();
    if (!gone(lo) || !gone(hi)) continue;
    p.id = 0;
    freeSlots_.push_back(s);
    any = true;
    for (Collider2D* c : {lo, hi}) {
      if (c && !c->pairSlots_.empty() && c->pairSlots_.back().slot != UINT32_MAX) {
        touchedLists.push_back(c);
        c->pairSlots_.push_back({0, UINT32_MAX});  // marks the list as queued once
      }
    }
  }
  if (!any) return;
  for (Live& e : live_) {
    if (e.slot != kDead && slots_[e.slot].id == 0) e.slot = kDead;
  }
  // Close up each list over the freed pairs and re-point the survivors' places.
  for (Collider2D* c : touchedLists) {
    auto& list = c->pairSlots_;
    list.pop_back();
    size_t w = 0;
    for (size_t r = 0; r < list.size(); ++r) {
      if (slots_[list[r].slot].id == 0) continue;
      list[w] = list[r];
      Slot& m = slots_[list[w].slot];
      (m.loSerial == c->serial() ? m.loAt : m.hiAt) = static_cast<uint32_t>(w);
      ++w;
    }
    list.resize(w);
  }
}

void ContactTracker::dropAll() {
  // As dropUnheard when every side is gone, without a pass over the table: no
  // list, queue or entry points into it any more, so every slot reads as free
  // from the start, and each is written afresh when a pair takes it.
  freeSlots_.clear();
  top_ = 0;
  live_.clear();
}

void ContactTracker::drain() {
  // A hook that ends contacts (disables a collider, deactivates an object) only
  // queues the exits; they follow once the running event has reached both sides.
  if (draining_) return;
  draining_ = true;
  for (;;) {
    if (walking_ && queueHead_ == walkAt_) {
      // live_ keeps its place during the walk: pairs that end only have their entry marked.
      if (walkPos_ < live_.size()) {
        deliverLive(live_[walkPos_++]);
        continue;
      }
      walking_ = false;
    }
    if (queueHead_ == queue_.size()) break;
    Event ev = std::move(queue_[queueHead_++]);
    deliver(ev);
  }
  queue_.clear();
  queueHead_ = 0;
  draining_ = false;
}

void ContactTracker::deliverLive(const Live& e) {
  if (e.slot == kDead) return;                                          // ended since the merge
  if (e.silent && silentEpoch_ == Component::hierarchyEpoch()) return;  // nobody listens to this stay
  Slot& s = slots_[e.slot];
  const PairData& p = s.data;
  if (!p.lo || !p.hi) return;  // no hook can be handed a collider that is gone
  if (e.enter) s.entered = true;
  // Slots never move during a drain (pairs are only made by the merge), so p
  // stays valid while the hooks run, even if one of them ends this pair.
  const Phase phase = e.enter ? Phase::Enter : Phase::Stay;
  deliverSide(phase, s.trigger, p, true);
  deliverSide(phase, s.trigger, p, false);
}

void ContactTracker::deliver(const Event& ev) {
  // An exit's payload moves out: a hook may queue more exits and grow the list.
  const PairData p = std::move(exits_[ev.exit]);
  if (!p.lo || !p.hi) return;  // no hook can be handed a collider that is gone
  deliverSide(ev.phase, ev.trigger, p, true);
  deliverSide(ev.phase, ev.trigger, p, false);
}

void ContactTracker::deliverSide(Phase phase, bool trigger, const PairData& p, bool loSide) {
  const Ref<Collider2D>& selfRef = loSide ? p.lo : p.hi;
  const Ref<Collider2D>& otherRef = loSide ? p.hi : p.lo;
  Collider2D* self = selfRef.get();
  Collider2D* other = otherRef.get();
  if (!self || !other) return;
  // Nothing that is on its way out hears contacts: neither the side that is
  // leaving nor a survivor that goes in the same frame (a scene unload takes all).
  if (self->gameObject().isDestroying()) return;
  const Ref<Rigidbody2D>& rbSelfRef = loSide ? p.rbLo : p.rbHi;
  Rigidbody2D* rbSelf = rbSelfRef.get();
  Rigidbody2D* rbOther = (loSide ? p.rbHi : p.rbLo).get();

  Collision2D& col = collision_;
  if (!trigger) {
    const ContactSample& s = p.sample;
    col.collider = other;
    col.otherCollider = self;
    col.rigidbody = rbOther;
    col.otherRigidbody = rbSelf;
    col.gameObject = &other->gameObject();
    col.contacts.clear();
    if (phase != Phase::Exit) {
      for (int i = 0; i < s.pointCount; ++i) col.contacts.push_back(s.points[static_cast<size_t>(i)]);
    }
    col.normal = loSide ? -s.normal : s.normal;
    col.relativeVelocity = loSide ? s.relativeVelocity : -s.relativeVelocity;
  }
  using H = Component::Hook;
  const H hook = trigger ? (phase == Phase::Enter  ? H::TriggerEnter
                            : phase == Phase::Stay ? H::TriggerStay
                                                   : H::TriggerExit)
                         : (phase == Phase::Enter  ? H::CollisionEnter
                            : phase == Phase::Stay ? H::CollisionStay
                                                   : H::CollisionExit);
  // `alive` guards the visited object: its components go before it does.
  // Only a hook can end either side, so the two are looked at again after each call alone.
  auto visit = [&](GameObject& obj, const auto& alive) {
    if (!alive || !otherRef) return;
    const size_t n = obj.components().size();  // components added by a hook wait for the next event
    for (size_t i = 0; i < n && i < obj.components().size(); ++i) {
      Component& c = *obj.components()[i];
      if (c.skips(hook)) continue;
      switch (hook) {
        case H::TriggerEnter:
          c.onTriggerEnter(*other);
          break;
        case H::TriggerStay:
          c.onTriggerStay(*other);
          break;
        case H::TriggerExit:
          c.onTriggerExit(*other);
          break;
        case H::CollisionEnter:
          c.onCollisionEnter(col);
          break;
        case H::CollisionStay:
          c.onCollisionStay(col);
          break;
        default:
          c.onCollisionExit(col);
          break;
      }
      if (!alive || !otherRef) return;
    }
  };
  GameObject* selfObject = &self->gameObject();
  if (selfObject->mayUse(hook)) visit(*selfObject, selfRef);
  // The body's object hears its compound children's contacts too.
  if (rbSelf && selfRef && &rbSelf->gameObject() != selfObject) {
    if (rbSelfRef && rbSelf->gameObject().mayUse(hook)) visit(rbSelf->gameObject(), rbSelfRef);
  }
}

}  // namespace qv
