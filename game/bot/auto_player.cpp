#include "game/bot/auto_player.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "game/run/run_names.h"
#include "game/title/title_names.h"

namespace bot {
namespace {

// What a player learns of the character by playing: top speed, jump, gravity.
constexpr float kTopSpeed = 4;           // units/s on the ground
constexpr float kReachTopSpeed = 0.15f;  // seconds from standing to top speed
constexpr float kJumpSpeed = 10;         // units/s upward at take-off
constexpr float kGravity = 3 * 9.81f;
constexpr float kFallCap = -8;
// How far ahead the autoplayer looks, and how finely.
constexpr float kHorizon = 0.8f;
constexpr float kStep = 0.04f;
constexpr float kMargin = 1.3f;  // clearance it wants around a hazard, units
// Finger ids of the autoplayer's touches, apart from the mouse and scripts.
constexpr int kFingerBase = 1 << 21;

enum Button { Left, Right, Jump, Down, kButtons };
const char* const kButtonObject[kButtons] = {object::LeftButton, object::RightButton, object::JumpButton,
                                             object::DownButton};

// A thing that hurts, as seen on screen this frame: where, how big, how it moves.
struct Hazard {
  glm::vec2 centre{0};
  glm::vec2 half{0};  // half extents in its own frame
  float cosA = 1, sinA = 0;
  glm::vec2 velocity{0};
  bool poised = false;  // standing still, pointing somewhere: it may fly along its facing
};
// An arrow that waits (a warning line, a launcher's top line) is read as one
// about to fly the way it points, at about this speed.
constexpr float kPoisedSpeed = 10;
constexpr float kPoisedWeight = 0.7f;  // a guess counts less than seen motion

struct Plan {
  int dir;  // -1, 0, 1
  bool jump;
  bool down;
};
const Plan kPlans[] = {{0, false, false}, {-1, false, false}, {1, false, false}, {0, true, false},
                       {-1, true, false}, {1, true, false},   {0, false, true}};

// Distance from p to an oriented box.
float distanceTo(const Hazard& h, glm::vec2 p) {
  const glm::vec2 d = p - h.centre;
  const glm::vec2 local{d.x * h.cosA + d.y * h.sinA, -d.x * h.sinA + d.y * h.cosA};
  const glm::vec2 out = glm::max(glm::abs(local) - h.half, glm::vec2(0));
  return glm::length(out);
}

// The collider's extent as a box in world units (shape, offset and scale).
bool extentOf(const qv::GameObject& o, glm::vec2& centre, glm::vec2& half) {
  const glm::vec2 scale = glm::abs(glm::vec2(o.transform().lossyScale()));
  const glm::vec2 pos(o.transform().position());
  if (auto* b = o.getComponent<qv::BoxCollider2D>(); b && b->enabled() && b->hasFixtures()) {
    centre = pos + b->offset() * scale;
    half = (b->size() * 0.5f + glm::vec2(b->edgeRadius())) * scale;
    return true;
  }
  if (auto* c = o.getComponent<qv::CircleCollider2D>(); c && c->enabled() && c->hasFixtures()) {
    centre = pos + c->offset() * scale;
    half = glm::vec2(c->radius()) * std::max(scale.x, scale.y);
    return true;
  }
  const std::vector<glm::vec2>* pts = nullptr;
  glm::vec2 offset{0};
  if (auto* p = o.getComponent<qv::PolygonCollider2D>(); p && p->enabled() && p->hasFixtures()) {
    pts = &p->points();
    offset = p->offset();
  } else if (auto* e = o.getComponent<qv::EdgeCollider2D>(); e && e->enabled() && e->hasFixtures()) {
    pts = &e->points();
    offset = e->offset();
  }
  if (!pts || pts->empty()) return false;
  glm::vec2 lo = (*pts)[0], hi = (*pts)[0];
  for (glm::vec2 q : *pts) {
    lo = glm::min(lo, q);
    hi = glm::max(hi, q);
  }
  centre = pos + ((lo + hi) * 0.5f + offset) * scale;
  half = (hi - lo) * 0.5f * scale;
  return true;
}

class AutoPlayer {
 public:
  explicit AutoPlayer(std::function<void(const qv::InputRecord&)> listener) {
    router_.setListener(std::move(listener));
  }

  void frame(qv::Engine& e) {
    qv::GameObject* chara = e.findWithTag(tag::Player);
    if (!chara || e.paused()) {
      releaseAll(e);
      seen_.clear();
      if (!e.paused()) menus(e);
      return;
    }
    const float dt = std::max(1e-4f, e.clock().deltaTime);
    look(e, dt);
    // The body is what gets hit: its box as drawn, not the feet the character stands on.
    glm::vec2 p(chara->transform().position());
    bodyHalf_ = {0.3f, 0.6f};
    if (qv::Transform* bt = chara->transform().find(object::CharaBody)) {
      qv::GameObject* body = &bt->gameObject();
      glm::vec2 c, half;
      if (extentOf(*body, c, half)) {
        p = c;
        bodyHalf_ = half;
      }
    }
    glm::vec2 v{0};
    if (auto* rb = chara->getComponent<qv::Rigidbody2D>()) v = rb->velocity();
    const bool grounded = std::fabs(v.y) < 0.05f && lastVy_ > -0.05f && lastVy_ < 0.05f;
    lastVy_ = v.y;
    glm::vec2 stageCentre = p;
    if (qv::GameObject* stage = e.findWithTag(tag::Stage))
      stageCentre = glm::vec2(stage->transform().position());

    int best = 0;
    float bestCost = 1e30f;
    for (int i = 0; i < static_cast<int>(std::size(kPlans)); ++i) {
      const float c = cost(kPlans[i], p, v, grounded, stageCentre) + (i == plan_ ? 0.f : 0.02f);
      if (c < bestCost) {
        bestCost = c;
        best = i;
      }
    }
    plan_ = best;
    const Plan& pl = kPlans[best];
    set(e, Left, pl.dir < 0);
    set(e, Right, pl.dir > 0);
    set(e, Down, pl.down);
    // The standing jump leaves on release: press one frame, let go the next.
    if (held_[Jump]) {
      set(e, Jump, false);
    } else if (pl.jump && grounded) {
      set(e, Jump, true);
    }
  }

 private:
  // Outside a run it plays on as a demo does: start from the title, and leave
  // the results panel, each after a pause a watcher can follow.
  void menus(qv::Engine& e) {
    const char* next = nullptr;
    for (const char* name : {object::ToTitleB, object::StartB}) {
      qv::GameObject* o = e.find(name);
      if (o && o->activeInHierarchy()) next = name;
    }
    if (!next) {
      wait_ = 0;
      return;
    }
    wait_ += e.clock().wallDeltaTime;
    if (wait_ < 2.5f) return;
    wait_ = 0;
    qv::GameObject* o = e.find(next);
    const glm::vec2 at = qv::RectLayout::rectOf(*o).centre();
    if (router_.buttonAt(e, at) != o->getComponent<qv::UIButton>()) return;  // covered: wait
    router_.pointerDown(e, kFingerBase + kButtons, at);
    router_.pointerUp(e, kFingerBase + kButtons, at);
  }

  // Collects the hazards on screen and their motion since the last frame.
  void look(qv::Engine& e, float dt) {
    hazards_.clear();
    std::map<const qv::GameObject*, Seen> now;
    for (qv::GameObject* o : e.findAllWithTag(tag::Damage)) {
      Hazard h;
      if (!extentOf(*o, h.centre, h.half)) continue;
      const float a = glm::radians(o->transform().rotation());
      h.cosA = std::cos(a);
      h.sinA = std::sin(a);
      auto it = seen_.find(o);
      if (it != seen_.end() && it->second.ref.get() == o) {
        h.velocity = (h.centre - it->second.centre) / dt;
      } else if (auto* rb = o->getComponent<qv::Rigidbody2D>()) {
        h.velocity = rb->velocity();
      }
      now[o] = {qv::Ref<qv::GameObject>(o), h.centre};
      h.poised = glm::length(h.velocity) < 0.2f &&
                 std::max(h.half.x, h.half.y) > 2.5f * std::min(h.half.x, h.half.y);
      hazards_.push_back(h);
    }
    seen_ = std::move(now);
  }

  float cost(const Plan& pl, glm::vec2 p, glm::vec2 v, bool grounded, glm::vec2 stageCentre) const {
    float danger = 0;
    glm::vec2 q = p, w = v;
    if (pl.jump && grounded) w.y = kJumpSpeed;
    const float floorY = p.y;  // plain motion: the floor stays where the body stands now
    for (float t = kStep; t <= kHorizon + 1e-4f; t += kStep) {
      const float target = pl.dir * kTopSpeed;
      const float accel = kTopSpeed / kReachTopSpeed * kStep;
      w.x += std::clamp(target - w.x, -accel, accel);
      w.y = std::max(kFallCap, w.y - kGravity * (pl.down ? 2.6f : 1.f) * kStep);
      q += w * kStep;
      if (q.y < floorY && (grounded || v.y <= 0)) {
        q.y = std::min(floorY, p.y);
        w.y = 0;
      }
      const float weight = 1.0f - 0.6f * (t / kHorizon);  // nearer dangers count more
      for (const Hazard& h : hazards_) {
        Hazard moved = h;
        const glm::vec2 facing{h.cosA, h.sinA};
        moved.centre = h.centre + (h.poised ? facing * kPoisedSpeed : h.velocity) * t;
        // Head, middle and feet of the body, less its half width.
        float d = 1e9f;
        for (float k : {-0.7f, 0.0f, 0.7f})
          d = std::min(d, distanceTo(moved, q + glm::vec2(0, k * bodyHalf_.y)));
        d -= bodyHalf_.x;
        if (d < kMargin) {
          const float m = kMargin - d;
          danger += weight * m * m * (d < 0 ? 8.f : 1.f) * (h.poised ? kPoisedWeight : 1.f);
        }
      }
    }
    // Keep to the middle of the stage: its edges are where it can be left.
    const float off = std::fabs(q.x - stageCentre.x);
    danger += 0.01f * off * off;
    if (pl.jump) danger += 0.01f;  // a jump costs control in the air
    return danger;
  }

  void set(qv::Engine& e, Button b, bool on) {
    if (held_[b] == on) return;
    qv::GameObject* obj = e.find(kButtonObject[b]);
    if (!obj || !obj->activeInHierarchy()) return;
    const glm::vec2 at = qv::RectLayout::rectOf(*obj).centre();
    if (on)
      router_.pointerDown(e, kFingerBase + b, at);
    else
      router_.pointerUp(e, kFingerBase + b, at);
    held_[b] = on;
  }

  void releaseAll(qv::Engine& e) {
    for (int b = 0; b < kButtons; ++b) set(e, static_cast<Button>(b), false);
    for (bool& h : held_) h = false;  // a button that left with its scene is not held
  }

  struct Seen {
    qv::Ref<qv::GameObject> ref;
    glm::vec2 centre{0};
  };
  qv::PointerRouter router_;
  std::map<const qv::GameObject*, Seen> seen_;
  std::vector<Hazard> hazards_;
  bool held_[kButtons] = {false, false, false, false};
  int plan_ = 0;
  float lastVy_ = 0;
  glm::vec2 bodyHalf_{0.3f, 0.6f};
  float wait_ = 0;
};

class RandomPresser {
 public:
  RandomPresser(unsigned seed, std::function<void(const qv::InputRecord&)> listener) : rng_(seed) {
    router_.setListener(std::move(listener));
  }
  void frame(qv::Engine& e) {
    if (!e.findWithTag(tag::Player) || e.paused()) return;
    left_ -= e.clock().deltaTime;
    if (left_ > 0) return;
    left_ = std::uniform_real_distribution<float>(0.1f, 0.6f)(rng_);
    for (int b = 0; b < kButtons; ++b) {
      const bool on = std::uniform_int_distribution<int>(0, 2)(rng_) == 0;
      if (held_[b] == on) continue;
      qv::GameObject* obj = e.find(kButtonObject[b]);
      if (!obj || !obj->activeInHierarchy()) continue;
      const glm::vec2 at = qv::RectLayout::rectOf(*obj).centre();
      if (on)
        router_.pointerDown(e, kFingerBase + 8 + b, at);
      else
        router_.pointerUp(e, kFingerBase + 8 + b, at);
      held_[b] = on;
    }
  }

 private:
  std::mt19937 rng_;
  qv::PointerRouter router_;
  bool held_[kButtons] = {false, false, false, false};
  float left_ = 0;
};

}  // namespace

void attachAutoPlayer(qv::Engine& engine, std::function<void(const qv::InputRecord&)> listener) {
  auto bot = std::make_shared<AutoPlayer>(std::move(listener));
  engine.addInputHook([bot, &engine] { bot->frame(engine); });
}

void attachRandomPresser(qv::Engine& engine, unsigned seed,
                         std::function<void(const qv::InputRecord&)> listener) {
  auto p = std::make_shared<RandomPresser>(seed, std::move(listener));
  engine.addInputHook([p, &engine] { p->frame(engine); });
}

}  // namespace bot
