#include "game/bot/hazard_view.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/core/engine.h"
#include "game/events/event_names.h"
#include "game/run/run_names.h"

namespace bot {
namespace {

constexpr float kWait = 1.0f;        // an arrow shows itself this long before it flies
constexpr float kRedTurn = 0.8f;     // a red arrow shakes this long after it turns
constexpr float kRedDash = 3.0f;     // ... and then flies this many times faster
constexpr float kStill = 0.3f;       // units/s: slower than this it stands
constexpr float kFirstGuess = 6.0f;  // flight speed of a kind not yet seen flying
constexpr float kLearn = 0.2f;       // how fast a kind's speed follows what is seen
constexpr int kBounces = 2;          // a yellow arrow's bounces before it flies out
constexpr float kFistSearch = 1.0f;  // seconds between looks for a fist
constexpr float kFistWeight = 0.4f;  // a throw into the air, not a lost heart

// The kind an arrow's colour (its template's name) shows.
Kind kindOf(const qv::GameObject& o) {
  const qv::GameObject* root = &o;
  while (root->parentObject()) root = root->parentObject();
  const std::string& n = root->name();
  if (n.find("Arrow") == std::string::npos) return Kind::Other;
  static const std::pair<const char*, Kind> kColours[] = {
      {"Black", Kind::Black}, {"Brack", Kind::Black},   {"Blue", Kind::Blue}, {"Green", Kind::Green},
      {"Red", Kind::Red},     {"Yellow", Kind::Yellow}, {"Fire", Kind::Fire}, {"Rare", Kind::Rare}};
  for (const auto& [colour, kind] : kColours)
    if (n.find(colour) != std::string::npos) return kind;
  return Kind::Other;
}

float value(const std::string& tag, int hearts) {
  if (tag == "life") return hearts < 3 ? 1.5f : 0.1f;
  if (tag == "ItemStar") return 1.5f;
  if (tag == "time") return 0.8f;
  if (tag == "score") return 0.3f;
  return 0.4f;  // speed, jump fever
}

bool usable(const qv::GameObject& o) { return o.isLive() && !o.isDestroying() && o.activeInHierarchy(); }

// The up axis of a pose: where an arrow points.
glm::vec2 pointOf(float cosA, float sinA) { return {-sinA, cosA}; }

}  // namespace

void HazardView::forget() { stamp_ += 2; }

void HazardView::pick(qv::Engine& e) {
  picked_.clear();
  for (const auto& scene : e.scenes()) {
    for (const auto& owned : scene->objects()) {
      const std::string& tag = owned->tag();
      // Most objects carry none of these tags: tell by length and first letter first.
      const size_t n = tag.size();
      const char c0 = n ? tag[0] : 0;
      const bool maybe = (n == 6 && (c0 == 'D' || c0 == 'G')) ||
                         (n == 4 && (c0 == 'l' || c0 == 'J' || c0 == 'C' || c0 == 't')) ||
                         (n == 8 && (c0 == 'I' || c0 == 'L')) || (n == 5 && (c0 == 's')) ||
                         (n == 9 && c0 == 'R');
      if (!maybe) continue;
      Role role;
      if (tag == tag::Damage)
        role = Role::Hazard;
      else if (tag == "life" || tag == "ItemStar" || tag == "speed" || tag == "Jump" || tag == "time" ||
               tag == "score")
        role = Role::Pickup;
      else if (tag == tag::RightWall)
        role = Role::RightWall;
      else if (tag == tag::LeftWall)
        role = Role::LeftWall;
      else if (tag == tag::Ceil)
        role = Role::Ceil;
      else if (tag == tag::Ground)
        role = Role::Ground;
      else
        continue;
      picked_.push_back({owned.get(), role});
    }
  }
  pickedOf_ = &e;
  pickedAt_ = qv::GameObject::rosterClock();
}

void HazardView::look(qv::Engine& e, double now, float dt, int hearts, glm::vec2 feet) {
  hazards_.clear();
  pickups_.clear();
  const unsigned before = stamp_++;
  float left = -1e9f, right = 1e9f, ceil = 1e9f, floor = -1e9f;
  bool walls = false;
  if (pickedOf_ != &e || pickedAt_ != qv::GameObject::rosterClock()) pick(e);
  for (const Picked& p : picked_) {
    qv::GameObject& o = *p.object;
    if (!usable(o)) continue;
    switch (p.role) {
      case Role::Hazard:
        seeHazard(o, now, dt, before);
        break;
      case Role::Pickup:
        pickups_.push_back({glm::vec2(o.transform().position()), value(o.tag(), hearts)});
        break;
      default: {
        auto& [shape, stamp] = parts_[&o];
        shape.track(o);
        stamp = stamp_;
        glm::vec2 c, h;
        if (!extentOf(shape, c, h)) break;
        if (p.role == Role::RightWall) right = std::min(right, c.x - h.x), walls = true;
        if (p.role == Role::LeftWall) left = std::max(left, c.x + h.x), walls = true;
        if (p.role == Role::Ceil) ceil = std::min(ceil, c.y - h.y);
        // The ground under the feet (not a block or a fist beside or above them).
        if (p.role == Role::Ground && std::fabs(feet.x - c.x) <= h.x + 0.3f && c.y + h.y <= feet.y + 0.4f)
          floor = std::max(floor, c.y + h.y);
      }
    }
  }
  if (!fist_.get() && now - fistSearched_ > kFistSearch) {
    fistSearched_ = now;
    fist_.reset(e.find(object::FistHit));
  }
  if (qv::GameObject* f = fist_.get(); f && usable(*f)) seeHazard(*f, now, dt, before, kFistWeight);
  if (walls && left < right) {
    stage_.left = left;
    stage_.right = right;
    stage_.centre.x = (left + right) / 2;
  }
  if (ceil < 1e8f) stage_.ceil = ceil;
  if (floor > -1e8f) stage_.floor = floor;
  std::erase_if(seen_, [this](const auto& kv) { return kv.second.stamp != stamp_; });
  std::erase_if(parts_, [this](const auto& kv) { return kv.second.second != stamp_; });
}

void HazardView::seeHazard(qv::GameObject& o, double now, float dt, unsigned before, float weight) {
  Seen& s = seen_[&o];
  const bool known = s.shape.obj.get() == &o && s.stamp == before;
  if (s.shape.obj.get() != &o) {
    s = Seen{};
    s.kind = kindOf(o);
    s.firstSeen = now;
  }
  s.shape.track(o);
  Hazard h;
  if (!extentOf(s.shape, h.centre, h.half)) return;
  const float angle = glm::radians(o.transform().rotation());
  h.cosA = std::cos(angle);
  h.sinA = std::sin(angle);
  h.kind = s.kind;
  h.weight = weight;
  h.radius = glm::length(h.half);
  if (known && dt > 0) {
    h.velocity = (h.centre - s.centre) / dt;
  } else if (auto* rb = s.shape.body.get()) {
    h.velocity = rb->velocity();
  }
  const float speed = glm::length(h.velocity);
  const auto k = static_cast<size_t>(h.kind);
  float& learned = kindSpeed_[k];
  const float age = static_cast<float>(now - s.firstSeen);
  if (h.kind != Kind::Other && h.kind != Kind::Fire) {
    if (speed < kStill && s.launchedAt < 0) {
      // Waiting: it flies along its point once its second is up.
      h.waitLeft = std::max(0.02f, kWait - age);
      h.speed = learned > 0 ? learned : kFirstGuess;
    } else if (speed >= kStill && s.launchedAt < 0) {
      s.launchedAt = now;
    }
    // The first moments of flight show the kind's speed (a red dash is not that).
    if (s.launchedAt >= 0 && now - s.launchedAt > 0.03 && now - s.launchedAt < 0.4 && s.turnedAt < 0) {
      learned = learned > 0 ? learned + kLearn * (speed - learned) : speed;
      s.launchSpeed = speed;
    }
    if (h.kind == Kind::Red && s.launchedAt >= 0) {
      // A red arrow in flight that turns (its point moves; it only ever turns to
      // aim) shakes for a moment and then dashes the new way, three times faster.
      if (known && std::fabs(angle - s.angle) > 0.01f) s.turnedAt = now;
      const float since = s.turnedAt < 0 ? 1e9f : static_cast<float>(now - s.turnedAt);
      if (since < kRedTurn + 0.05f) {
        h.dashIn = std::max(0.0f, kRedTurn - since);
        h.speed = kRedDash * (s.launchSpeed > 0 ? s.launchSpeed : learned > 0 ? learned : kFirstGuess);
        h.velocity = s.velocity;  // the shake is not motion: it flies on as before the turn
      }
    }
  }
  if (h.dashIn < 0) s.velocity = h.velocity;
  s.angle = angle;
  s.centre = h.centre;
  s.stamp = stamp_;
  hazards_.push_back(h);
}

// Inlined into both callers: predictSteps runs it for every step of every near
// hazard, and a call per step cost more than its sums.
inline __attribute__((always_inline)) Pose HazardView::placeAt(const Hazard& h, float t) const {
  Pose p{h.centre, h.cosA, h.sinA};
  if (h.waitLeft > 0) {
    if (t <= h.waitLeft) return p;
    p.centre += pointOf(h.cosA, h.sinA) * (h.speed * (t - h.waitLeft));
  } else if (h.dashIn >= 0 && t > h.dashIn) {
    p.centre += h.velocity * h.dashIn + pointOf(h.cosA, h.sinA) * (h.speed * (t - h.dashIn));
    return p;
  } else {
    p.centre += h.velocity * t;
  }
  if (h.kind != Kind::Yellow) return p;
  // A yellow arrow bounces off the walls and the floor it reaches (twice at most
  // from here: it may have bounced already, which only makes this cautious).
  // It turns where its tip meets a face: its centre is about half its reach away.
  const float inset = 0.5f * h.radius;
  const float floorY = stage_.floor + inset, right = stage_.right - inset, left = stage_.left + inset;
  glm::vec2 c = p.centre;
  glm::vec2 dir = pointOf(p.cosA, p.sinA);
  for (int b = 0; b < kBounces; ++b) {
    bool bounced = false;
    if (c.x > right && dir.x > 0) c.x = 2 * right - c.x, dir.x = -dir.x, bounced = true;
    if (c.x < left && dir.x < 0) c.x = 2 * left - c.x, dir.x = -dir.x, bounced = true;
    if (c.y < floorY && dir.y < 0) c.y = 2 * floorY - c.y, dir.y = -dir.y, bounced = true;
    if (!bounced) break;
  }
  p.centre = c;
  // Its point follows its flight: the up axis along dir.
  p.sinA = -dir.x;
  p.cosA = dir.y;
  return p;
}

Pose HazardView::predict(const Hazard& h, float t) const { return placeAt(h, t); }

void HazardView::predictSteps(const Hazard& h, float step, int steps, Pose* out) const {
  for (int k = 0; k < steps; ++k) out[k] = placeAt(h, (k + 1) * step);
}

void HazardView::reach(const Hazard& h, float horizon, glm::vec2& lo, glm::vec2& hi) const {
  // Each stretch of predict()'s motion is straight, so its ends bound it.
  const glm::vec2 point = pointOf(h.cosA, h.sinA);
  lo = hi = h.centre;
  auto take = [&](glm::vec2 q) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  };
  if (h.waitLeft > 0) {
    take(h.centre + point * (h.speed * std::max(0.0f, horizon - h.waitLeft)));
  } else if (h.dashIn >= 0) {
    const glm::vec2 turn = h.centre + h.velocity * std::min(h.dashIn, horizon);
    take(turn);
    take(turn + point * (h.speed * std::max(0.0f, horizon - h.dashIn)));
  } else {
    take(h.centre + h.velocity * horizon);
  }
  if (h.kind != Kind::Yellow) return;
  // Bounces mirror the straight line about the faces: once about a wall, then
  // maybe about the other; once about the floor.
  const float inset = 0.5f * h.radius;
  const float floorY = stage_.floor + inset, right = stage_.right - inset, left = stage_.left + inset;
  const float a = lo.x, b = hi.x;
  for (float shift : {0.0f, 2 * (left - right), 2 * (right - left)}) {
    lo.x = std::min(lo.x, a + shift);
    hi.x = std::max(hi.x, b + shift);
  }
  for (float face : {left, right}) {
    lo.x = std::min(lo.x, 2 * face - b);
    hi.x = std::max(hi.x, 2 * face - a);
  }
  const float low = lo.y, high = hi.y;
  lo.y = std::min(low, 2 * floorY - high);
  hi.y = std::max(high, 2 * floorY - low);
}

}  // namespace bot
