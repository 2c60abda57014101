#include "game/bot/auto_player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "game/run/run_names.h"
#include "game/scenes/run_pause.h"
#include "game/scenes/scene_registry.h"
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
// The ways on outside a run, the first one on screen wins: an advertisement's
// close, the results panel's to-title button, the title's start.
constexpr int kMenuButtons = 3;
const char* const kMenuButton[kMenuButtons] = {"AdCloseB", object::ToTitleB, object::StartB};
constexpr float kMenuPause = 2.5f;  // seconds
// The way to the title from anywhere, the first one on screen wins.
const char* const kLeaveButton[] = {"AdCloseB", object::ToTitleB, scenes::kPauseToTitleButton,
                                    scenes::kPauseButton};
const char* const kButtonObject[kButtons] = {object::LeftButton, object::RightButton, object::JumpButton,
                                             object::DownButton};

// A thing that hurts, as seen on screen this frame: where, how big, how it moves.
struct Hazard {
  glm::vec2 centre{0};
  glm::vec2 half{0};  // half extents in its own frame
  float cosA = 1, sinA = 0;
  glm::vec2 velocity{0};
  bool poised = false;  // standing still, pointing somewhere: it may fly along its facing
  float radius = 0;     // of the circle around the box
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

// An object's colliders and body, looked up once and held by weak handles: the
// look-ups walk the object's components with a cast each, which over every hazard
// every frame cost more than the game's own frame. A changed component count
// (one added or removed) looks them up again.
struct Shape {
  qv::Ref<qv::GameObject> obj;
  size_t components = 0;
  qv::Ref<qv::BoxCollider2D> box;
  qv::Ref<qv::CircleCollider2D> circle;
  qv::Ref<qv::PolygonCollider2D> polygon;
  qv::Ref<qv::EdgeCollider2D> edge;
  qv::Ref<qv::Rigidbody2D> body;

  /// Describes `o` as it is now, looking its parts up again when it is new or changed.
  void track(qv::GameObject& o) {
    if (obj.get() == &o && components == o.components().size()) return;
    obj.reset(&o);
    components = o.components().size();
    box.reset(o.getComponent<qv::BoxCollider2D>());
    circle.reset(o.getComponent<qv::CircleCollider2D>());
    polygon.reset(o.getComponent<qv::PolygonCollider2D>());
    edge.reset(o.getComponent<qv::EdgeCollider2D>());
    body.reset(o.getComponent<qv::Rigidbody2D>());
  }
};

// The collider's extent as a box in world units (shape, offset and scale).
bool extentOf(const Shape& s, glm::vec2& centre, glm::vec2& half) {
  const qv::GameObject& o = *s.obj;
  const glm::vec2 scale = glm::abs(glm::vec2(o.transform().lossyScale()));
  const glm::vec2 pos(o.transform().position());
  if (auto* b = s.box.get(); b && b->enabled() && b->hasFixtures()) {
    centre = pos + b->offset() * scale;
    half = (b->size() * 0.5f + glm::vec2(b->edgeRadius())) * scale;
    return true;
  }
  if (auto* c = s.circle.get(); c && c->enabled() && c->hasFixtures()) {
    centre = pos + c->offset() * scale;
    half = glm::vec2(c->radius()) * std::max(scale.x, scale.y);
    return true;
  }
  const std::vector<glm::vec2>* pts = nullptr;
  glm::vec2 offset{0};
  if (auto* p = s.polygon.get(); p && p->enabled() && p->hasFixtures()) {
    pts = &p->points();
    offset = p->offset();
  } else if (auto* e = s.edge.get(); e && e->enabled() && e->hasFixtures()) {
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

// A found object held across frames; found again once it is gone, inactive or retagged.
bool usable(const qv::GameObject* o) {
  return o && o->isLive() && !o->isDestroying() && o->activeInHierarchy();
}

qv::GameObject* cachedWithTag(qv::Engine& e, qv::Ref<qv::GameObject>& ref, const char* tag) {
  qv::GameObject* o = ref.get();
  if (usable(o) && o->compareTag(tag)) return o;
  o = e.findWithTag(tag);
  ref.reset(o);
  return o;
}

qv::GameObject* cachedNamed(qv::Engine& e, qv::Ref<qv::GameObject>& ref, const char* name) {
  qv::GameObject* o = ref.get();
  if (usable(o) && o->name() == name) return o;
  o = e.find(name);
  ref.reset(o);
  return o;
}

class AutoPlayer {
 public:
  explicit AutoPlayer(std::function<void(const qv::InputRecord&)> listener) {
    router_.setListener(std::move(listener));
  }

  void frame(qv::Engine& e) {
    if (handedBack_) return;
    if (leaving_) {
      leave(e);
      return;
    }
    qv::GameObject* chara = cachedWithTag(e, chara_, tag::Player);
    qv::GameObject* way = menuOnScreen(e, !chara);
    if (!chara || way || e.paused()) {
      releaseAll(e);
      stamp_ += 2;  // nothing seen before this counts as seen a frame ago
      if (!e.paused()) menus(e, way);
      return;
    }
    const float dt = std::max(1e-4f, e.clock().deltaTime);
    look(e, dt);
    // The body is what gets hit: its box as drawn, not the feet the character stands on.
    glm::vec2 p(chara->transform().position());
    bodyHalf_ = {0.3f, 0.6f};
    qv::GameObject* body = charaBody_.obj.get();
    if (!body || !body->transform().parent() || &body->transform().parent()->gameObject() != chara) {
      qv::Transform* bt = chara->transform().find(object::CharaBody);
      body = bt ? &bt->gameObject() : nullptr;
    }
    if (body) {
      charaBody_.track(*body);
      glm::vec2 c, half;
      if (extentOf(charaBody_, c, half)) {
        p = c;
        bodyHalf_ = half;
      }
    }
    glm::vec2 v{0};
    charaShape_.track(*chara);
    if (auto* rb = charaShape_.body.get()) v = rb->velocity();
    const bool grounded = std::fabs(v.y) < 0.05f && lastVy_ > -0.05f && lastVy_ < 0.05f;
    lastVy_ = v.y;
    glm::vec2 stageCentre = p;
    if (qv::GameObject* stage = cachedWithTag(e, stage_, tag::Stage))
      stageCentre = glm::vec2(stage->transform().position());

    constexpr int kPlanCount = static_cast<int>(std::size(kPlans));
    Path paths[kPlanCount];
    int best = 0;
    float bestCost = 1e30f;
    for (int i = 0; i < kPlanCount; ++i) {
      pathOf(kPlans[i], p, v, grounded, paths[i]);
      nearHazards(paths[i], near_);
      const float c = cost(kPlans[i], paths[i], near_, stageCentre) + (i == plan_ ? 0.f : 0.02f);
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
  // Outside a run it plays on as a demo does: it starts from the title, leaves the
  // results panel and closes an advertisement, each after a pause a watcher can
  // follow. The pause runs on the game's unscaled clock (the results stop the
  // scaled one), so a headless or screenshot run waits as long as a window does.
  void menus(qv::Engine& e, qv::GameObject* next) {
    if (!next) {
      wait_ = 0;
      return;
    }
    wait_ += e.clock().unscaledDeltaTime;
    if (wait_ < kMenuPause) return;
    const glm::vec2 at = qv::RectLayout::rectOf(*next).centre();
    if (router_.buttonAt(e, at) != next->getComponent<qv::UIButton>()) {
      // Covered: an advertisement may have opened over it.
      menu_[0].reset(e.find(kMenuButton[0]));
      return;
    }
    wait_ = 0;
    router_.pointerDown(e, kFingerBase + kButtons, at);
    router_.pointerUp(e, kFingerBase + kButtons, at);
  }

  void leave(qv::Engine& e) {
    releaseAll(e);
    const qv::Scene* now = e.activeScene();
    if (now && now->name() == scenes::firstScene() && !usable(e.find(kLeaveButton[0]))) {
      handedBack_ = true;
      return;
    }
    for (const char* name : kLeaveButton) {
      qv::GameObject* o = e.find(name);
      if (!o) continue;
      const glm::vec2 at = qv::RectLayout::rectOf(*o).centre();
      if (router_.buttonAt(e, at) != o->getComponent<qv::UIButton>()) continue;
      router_.pointerDown(e, kFingerBase + kButtons, at);
      router_.pointerUp(e, kFingerBase + kButtons, at);
      return;  // one tap a frame: the next screen comes with the next frame
    }
  }

  // The first way on that is on screen. The buttons are found once per scene
  // (shown or not) and then only checked, so a run pays no search per frame;
  // outside a run they are searched for again (an advertisement opens later).
  qv::GameObject* menuOnScreen(qv::Engine& e, bool search) {
    // A new scene may sit where the last one was freed: its first object tells them apart.
    const qv::Scene* now = e.activeScene();
    if (now != scene_ || !sceneMark_.get()) {
      scene_ = now;
      sceneMark_.reset(now && !now->objects().empty() ? now->objects().front().get() : nullptr);
      for (auto& m : menu_) m.reset();
      if (now)
        for (const auto& o : now->objects())
          for (int i = 0; i < kMenuButtons; ++i)
            if (!menu_[i].get() && o->name() == kMenuButton[i]) menu_[i].reset(o.get());
    }
    for (int i = 0; i < kMenuButtons; ++i) {
      qv::GameObject* o = menu_[i].get();
      if (search && !usable(o)) {
        o = e.find(kMenuButton[i]);
        if (o) menu_[i].reset(o);
      }
      if (usable(o)) return o;
    }
    return nullptr;
  }

  // Collects the hazards on screen and their motion since the last frame.
  void look(qv::Engine& e, float dt) {
    hazards_.clear();
    const unsigned before = stamp_++;
    for (qv::GameObject* o : e.findAllWithTag(tag::Damage)) {
      Seen& s = seen_[o];
      const bool seenBefore = s.shape.obj.get() == o && s.stamp == before;
      s.shape.track(*o);
      Hazard h;
      if (!extentOf(s.shape, h.centre, h.half)) continue;
      const float a = glm::radians(o->transform().rotation());
      h.cosA = std::cos(a);
      h.sinA = std::sin(a);
      if (seenBefore) {
        h.velocity = (h.centre - s.centre) / dt;
      } else if (auto* rb = s.shape.body.get()) {
        h.velocity = rb->velocity();
      }
      s.centre = h.centre;
      s.stamp = stamp_;
      h.radius = glm::length(h.half);
      h.poised = glm::length(h.velocity) < 0.2f &&
                 std::max(h.half.x, h.half.y) > 2.5f * std::min(h.half.x, h.half.y);
      hazards_.push_back(h);
    }
    // Forget what left the screen (or could not be measured) this frame.
    std::erase_if(seen_, [this](const auto& kv) { return kv.second.stamp != stamp_; });
  }

  // Where the body goes under a plan, by plain motion, one point per look-ahead step.
  struct Path {
    glm::vec2 at[32];
    int steps = 0;
  };
  static void pathOf(const Plan& pl, glm::vec2 p, glm::vec2 v, bool grounded, Path& out) {
    glm::vec2 q = p, w = v;
    if (pl.jump && grounded) w.y = kJumpSpeed;
    const float floorY = p.y;  // plain motion: the floor stays where the body stands now
    out.steps = 0;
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
      out.at[out.steps++] = q;
    }
  }

  // A hazard that may come near a path, and the look-ahead steps when it may.
  struct Near {
    const Hazard* h;
    int from, to;
  };
  // The hazards that can come within the margin of a path, each with the steps in
  // which its straight course crosses the path's box: outside them it adds nothing
  // to the path's cost, and most hazards are far most of the time.
  void nearHazards(const Path& path, std::vector<Near>& out) const {
    out.clear();
    glm::vec2 lo(1e30f), hi(-1e30f);
    for (int k = 0; k < path.steps; ++k) {
      lo = glm::min(lo, path.at[k]);
      hi = glm::max(hi, path.at[k]);
    }
    const float tEnd = kStep * static_cast<float>(path.steps);
    for (const Hazard& h : hazards_) {
      const glm::vec2 u = h.poised ? glm::vec2(h.cosA, h.sinA) * kPoisedSpeed : h.velocity;
      const float reach = kMargin + bodyHalf_.x + 0.7f * bodyHalf_.y + h.radius + 0.02f;
      float t0 = kStep, t1 = tEnd;
      for (int axis = 0; axis < 2 && t0 <= t1; ++axis) {
        const float a = lo[axis] - reach - h.centre[axis], b = hi[axis] + reach - h.centre[axis];
        if (std::fabs(u[axis]) < 1e-6f) {
          if (a > 0 || b < 0) t1 = -1;
          continue;
        }
        const float ta = a / u[axis], tb = b / u[axis];
        t0 = std::max(t0, std::min(ta, tb));
        t1 = std::min(t1, std::max(ta, tb));
      }
      if (t0 > t1) continue;
      // Step k looks at about (k + 1) steps ahead; one step either side covers rounding.
      out.push_back({&h, static_cast<int>(t0 / kStep) - 2, static_cast<int>(t1 / kStep) + 1});
    }
  }

  float cost(const Plan& pl, const Path& path, const std::vector<Near>& near, glm::vec2 stageCentre) const {
    float danger = 0;
    int k = 0;
    for (float t = kStep; t <= kHorizon + 1e-4f; t += kStep) {
      const glm::vec2 q = path.at[k];
      const float weight = 1.0f - 0.6f * (t / kHorizon);  // nearer dangers count more
      for (const Near& n : near) {
        if (k < n.from || k > n.to) continue;
        const Hazard& h = *n.h;
        Hazard moved = h;
        const glm::vec2 facing{h.cosA, h.sinA};
        moved.centre = h.centre + (h.poised ? facing * kPoisedSpeed : h.velocity) * t;
        // Out of reach of the body's three points by more than the margin: it adds
        // nothing, so skip the exact distances.
        const glm::vec2 gap = q - moved.centre;
        const float reach = kMargin + bodyHalf_.x + 0.7f * bodyHalf_.y + h.radius + 0.01f;
        if (gap.x * gap.x + gap.y * gap.y > reach * reach) continue;
        // The same measured to the box from the body's middle point (head and feet
        // are no nearer than it less their offset).
        const float middle = distanceTo(moved, q);
        if (middle > reach - h.radius) continue;
        // Head, middle and feet of the body, less its half width.
        float d = std::min(distanceTo(moved, q + glm::vec2(0, -0.7f * bodyHalf_.y)), middle);
        d = std::min(d, distanceTo(moved, q + glm::vec2(0, 0.7f * bodyHalf_.y)));
        d -= bodyHalf_.x;
        if (d < kMargin) {
          const float m = kMargin - d;
          danger += weight * m * m * (d < 0 ? 8.f : 1.f) * (h.poised ? kPoisedWeight : 1.f);
        }
      }
      ++k;
    }
    // Keep to the middle of the stage: its edges are where it can be left.
    const float off = std::fabs(path.at[path.steps - 1].x - stageCentre.x);
    danger += 0.01f * off * off;
    if (pl.jump) danger += 0.01f;  // a jump costs control in the air
    return danger;
  }

 public:
  // The player took over: it lets go and walks to the title through the buttons a
  // finger would use, at once, so a recording of the session replays the same.
  void handBack() { leaving_ = true; }

 private:
  void set(qv::Engine& e, Button b, bool on) {
    if (held_[b] == on) return;
    qv::GameObject* obj = cachedNamed(e, buttons_[b], kButtonObject[b]);
    if (!obj) return;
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

  // A hazard as last seen: its shape, where, and in which look.
  struct Seen {
    Shape shape;
    glm::vec2 centre{0};
    unsigned stamp = 0;
  };
  qv::PointerRouter router_;
  std::unordered_map<const qv::GameObject*, Seen> seen_;
  unsigned stamp_ = 1;
  qv::Ref<qv::GameObject> chara_, stage_, buttons_[kButtons], menu_[kMenuButtons];
  Shape charaShape_, charaBody_;
  std::vector<Hazard> hazards_;
  std::vector<Near> near_;
  bool held_[kButtons] = {false, false, false, false};
  int plan_ = 0;
  float lastVy_ = 0;
  glm::vec2 bodyHalf_{0.3f, 0.6f};
  float wait_ = 0;
  bool leaving_ = false, handedBack_ = false;
  const qv::Scene* scene_ = nullptr;
  qv::Ref<qv::GameObject> sceneMark_;
};

class RandomPresser {
 public:
  RandomPresser(unsigned seed, std::function<void(const qv::InputRecord&)> listener) : rng_(seed) {
    router_.setListener(std::move(listener));
  }
  void frame(qv::Engine& e) {
    if (!cachedWithTag(e, chara_, tag::Player) || e.paused()) return;
    left_ -= e.clock().deltaTime;
    if (left_ > 0) return;
    left_ = std::uniform_real_distribution<float>(0.1f, 0.6f)(rng_);
    for (int b = 0; b < kButtons; ++b) {
      const bool on = std::uniform_int_distribution<int>(0, 2)(rng_) == 0;
      if (held_[b] == on) continue;
      qv::GameObject* obj = cachedNamed(e, buttons_[b], kButtonObject[b]);
      if (!obj) continue;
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
  qv::Ref<qv::GameObject> chara_, buttons_[kButtons];
  bool held_[kButtons] = {false, false, false, false};
  float left_ = 0;
};

}  // namespace

HandBack attachAutoPlayer(qv::Engine& engine, std::function<void(const qv::InputRecord&)> listener) {
  auto bot = std::make_shared<AutoPlayer>(std::move(listener));
  engine.addInputHook([bot, &engine] { bot->frame(engine); });
  return [bot] { bot->handBack(); };
}

void attachRandomPresser(qv::Engine& engine, unsigned seed,
                         std::function<void(const qv::InputRecord&)> listener) {
  auto p = std::make_shared<RandomPresser>(seed, std::move(listener));
  engine.addInputHook([p, &engine] { p->frame(engine); });
}

}  // namespace bot
