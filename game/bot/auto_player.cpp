#include "game/bot/auto_player.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/engine.h"
#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "game/bot/hazard_view.h"
#include "game/bot/move_planner.h"
#include "game/bot/shape.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/scenes/run_pause.h"
#include "game/scenes/scene_registry.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/skill_names.h"
#include "game/skills/skill_numbers.h"
#include "game/title/title_names.h"

namespace bot {
namespace {

// Finger ids of the autoplayer's touches, apart from the mouse and scripts.
constexpr int kFingerBase = 1 << 21;

enum Button { Left, Right, Jump, Down, kButtons };
// The ways on outside a run, the first one on screen wins: an advertisement's
// close, the results panel's to-title button, the title's start.
constexpr int kMenuButtons = 3;
const char* const kMenuButton[kMenuButtons] = {"AdCloseB", object::ToTitleB, object::StartB};
constexpr float kMenuPause = 2.5f;  // seconds
constexpr float kJumpLock = 0.25f;  // seconds after a jump leaves before the next press
// The equipped move is for a hit that moving cannot avoid.
constexpr float kSkillDanger = 5;     // a plan's danger that means a predicted touch
constexpr float kSkillWait = 0.6f;    // seconds between uses (a warp takes 0.3 s)
constexpr float kWarpHeight = 1.0f;   // warp spots this far above the floor, clear of the buttons
constexpr float kWarpFlight = 0.35f;  // seconds a warp carries the character
constexpr int kShots = 6;             // shots an arming gives
constexpr float kShotReach = 5;       // units: an arrow nearer than this is worth a shot
constexpr float kShotLead = 0.15f;    // seconds ahead of the arrow to aim
// The way to the title from anywhere, the first one on screen wins.
const char* const kLeaveButton[] = {"AdCloseB", object::ToTitleB, scenes::kPauseToTitleButton,
                                    scenes::kPauseButton};
const char* const kButtonObject[kButtons] = {object::LeftButton, object::RightButton, object::JumpButton,
                                             object::DownButton};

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
      view_.forget();
      if (!e.paused()) menus(e, way);
      return;
    }
    const float dt = e.clock().deltaTime;
    if (dt <= 0) return;  // the world stands still (the game over): nothing to decide
    Body b;
    b.feet = glm::vec2(chara->transform().position());
    view_.look(e, e.clock().time, dt, hearts(e), b.feet);
    // The body is what gets hit: its box as drawn, not the feet it stands on.
    qv::GameObject* hit = charaBody_.obj.get();
    if (!hit || !hit->transform().parent() || &hit->transform().parent()->gameObject() != chara) {
      qv::Transform* bt = chara->transform().find(object::CharaBody);
      hit = bt ? &bt->gameObject() : nullptr;
    }
    if (hit) {
      charaBody_.track(*hit);
      glm::vec2 c, half;
      if (extentOf(charaBody_, c, half)) {
        b.centreUp = c.y - b.feet.y;
        b.half = half;
      }
    }
    charaShape_.track(*chara);
    if (auto* rb = charaShape_.body.get()) b.velocity = rb->velocity();
    const bool resting = std::fabs(b.velocity.y) < 0.05f && std::fabs(lastVy_) < 0.05f;
    lastVy_ = b.velocity.y;
    b.onCeil = resting && b.feet.y + b.centreUp * 2 > view_.stage().ceil - 0.3f;
    // Still in the air, not on a floor, and not while a warp carries it.
    b.grounded = resting && !b.onCeil && b.feet.y < view_.stage().floor + 0.3f &&
                 skillWait_ < kSkillWait - kWarpFlight;
    if (b.grounded) floorY_ = b.feet.y;
    // A second release before the feet leave the floor would add a second jump.
    jumpLock_ = std::max(0.0f, jumpLock_ - dt);
    b.canJump = jumpLock_ <= 0;
    b.floorY = floorY_;
    b.driven = held_[Left] ? -1 : held_[Right] ? 1 : 0;

    const Choice c = planner_.plan(b, view_);
    useSkill(e, b, c, dt);
    set(e, Left, c.now.dir < 0);
    set(e, Right, c.now.dir > 0);
    set(e, Down, c.now.down);
    // The standing jump leaves on release: press one frame, let go the next.
    if (held_[Jump]) {
      set(e, Jump, false);
      jumpLock_ = kJumpLock;
    } else if (c.now.jump && b.grounded && b.canJump) {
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

  // The equipped move, when moving will not do: a warp to the safest spot in
  // view, or a shot at the arrow flying in nearest. It touches the stage where a
  // finger would, through the same hit test.
  void useSkill(qv::Engine& e, const Body& b, const Choice& c, float dt) {
    skillWait_ = std::max(0.0f, skillWait_ - dt);
    if (c.danger < kSkillDanger || skillWait_ > 0) return;
    if (!skills_.get()) {
      qv::GameObject* o = cachedWithTag(e, skillObject_, tag::SkillManager);
      skills_.reset(o ? o->getComponent<SetSkillManager>() : nullptr);
    }
    const SetSkillManager* sk = skills_.get();
    qv::Camera* camera = qv::Camera::main();
    qv::GameObject* field = cachedNamed(e, touchField_, object::TouchField);
    if (!sk || !camera || !field) return;
    glm::vec2 target;
    if (sk->skillInForce() == skills::Speed) {
      spots_.clear();
      const StageBox& stage = view_.stage();
      for (float x = stage.left + 0.8f; x <= stage.right - 0.8f; x += 0.8f)
        spots_.push_back({x, b.floorY + kWarpHeight});
      float danger = 0;
      const int i = planner_.safestSpot(b, spots_, view_, danger);
      if (i < 0 || danger > c.danger - kSkillDanger / 2) return;
      target = spots_[i];
    } else if (sk->skillInForce() == skills::SixVectors && sk->shotsFired() < kShots) {
      const glm::vec2 centre = b.feet + glm::vec2(0, b.centreUp);
      float nearest = kShotReach;
      const Hazard* aim = nullptr;
      for (const Hazard& h : view_.hazards()) {
        const float d = glm::length(h.centre - centre);
        if (d < nearest && glm::dot(h.velocity, centre - h.centre) > 0) {
          nearest = d;
          aim = &h;
        }
      }
      if (!aim) return;
      target = aim->centre + aim->velocity * kShotLead;
    } else {
      return;
    }
    const glm::vec2 at = camera->worldToScreen(glm::vec3(target, 0));
    if (router_.buttonAt(e, at) != field->getComponent<qv::UIButton>()) return;  // a button is there
    router_.pointerDown(e, kFingerBase + kButtons + 1, at);
    router_.pointerUp(e, kFingerBase + kButtons + 1, at);
    skillWait_ = kSkillWait;
  }

  // Hearts left, as the heart row shows them (3 when it cannot be read).
  int hearts(qv::Engine& e) {
    if (!hpm_.get()) {
      qv::GameObject* h = cachedWithTag(e, hp_, tag::HPmanage);
      hpm_.reset(h ? h->getComponent<HPmanager>() : nullptr);
    }
    const HPmanager* m = hpm_.get();
    return m ? static_cast<int>(m->HPnum) : 3;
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

  qv::PointerRouter router_;
  HazardView view_;
  MovePlanner planner_;
  qv::Ref<qv::GameObject> chara_, hp_, buttons_[kButtons], menu_[kMenuButtons];
  qv::Ref<HPmanager> hpm_;
  qv::Ref<qv::GameObject> skillObject_, touchField_;
  qv::Ref<SetSkillManager> skills_;
  std::vector<glm::vec2> spots_;
  float skillWait_ = 0;
  Shape charaShape_, charaBody_;
  bool held_[kButtons] = {false, false, false, false};
  float lastVy_ = 0;
  float floorY_ = -4.5f;
  float jumpLock_ = 0;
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
