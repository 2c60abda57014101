/*
 * Carries out the equipped special move during a run. `awake` starts the music, sets the
 * background and passes the move to `UseSkill`, which for everything but the decoy raises a mode
 * flag; `update` then calls the mode handlers, and a handler whose flag is down returns at once.
 * Touches arrive as `isTouch` with a world position, which the warp, shot, dive and ball handlers
 * read and clear. The warp, dive, helicopter and ball share the latch `once`, and the last two
 * also share the clock `delta`, so arming several of them together would mix their state.
 */
#include "game/skills/set_skill_manager.h"

#include <glm/gtc/constants.hpp>

#include "engine/core/engine.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/transform_tweens.h"
#include "game/characters/charactor_ball.h"
#include "game/run/charactor_controller.h"
#include "game/run/charactor_values.h"
#include "game/run/run_names.h"
#include "game/skills/touch_field.h"
#include "game/title/button_manager.h"
#include "game/title/shop_manager.h"

namespace {
constexpr float kWarpTime = 0.3f;    // seconds a warp takes
constexpr float kShotSpeed = 8;      // units/s of a shot
constexpr int kShots = 6;            // shots per arming
constexpr float kDiveFallCap = -20;  // units/s while diving
constexpr float kHeriAfter = 15;     // seconds before the helicopter comes
constexpr float kHeriLeg = 5;        // seconds per leg of its flight
constexpr float kHeriTurnX = -5, kHeriExitX = 10;
constexpr float kBallBudget = 40;        // seconds of ball excursions per run
constexpr float kBallLaunchForce = 800;  // continuous force of the launch, one step
constexpr float kHeadGrace = 0.5f;       // seconds before the head can meet its body
}  // namespace

// An unset or expired handle is skipped, so callers need no check of their own.
void SetSkillManager::setActive(const qv::Ref<qv::GameObject>& o, bool on) {
  if (auto* g = o.get()) g->setActive(on);
}

void SetSkillManager::awake() {
  auto& rnd = qv::engine().random();
  if (!audioSources.empty()) {
    // One candidate needs no draw (and leaves the run's random sequence alone).
    const int n = static_cast<int>(audioSources.size());
    // The integer range excludes its upper end, so a draw from 0 to n is always a valid index.
    NowAudio = audioSources[static_cast<size_t>(n > 1 ? rnd.range(0, n) : 0)];
    if (auto* a = NowAudio.get()) a->play();
  }
  // `isdebug` with `debuNum` overrides the background, while `isDebug` with `debugNum` overrides
  // the move; the two pairs are independent.
  const int back = isdebug ? debuNum : ShopManager::BackGroundNum;
  // An index outside `sprites` leaves the renderer's picture as it was.
  if (auto* b = Back.get(); b && back >= 0 && back < static_cast<int>(sprites.size()))
    b->sprite = sprites[back];
  skill1 = isDebug ? debugNum : ButtonManager::skill1Num;
  // The decoy waits for the first frame: the director clears the decoy flag
  // when it starts, and a decoy stood before that would stand unflagged.
  if (skill1 == skills::Kakasi) {
    kakasiPending = true;
  } else if (skill1 != NoSkill) {
    UseSkill(skill1);
  }
}

void SetSkillManager::UseSkill(int skillNum) {
  switch (skillNum) {
    case skills::Kakasi:
      if (kakasi) qv::engine().spawn(kakasi, kakasi.position, kakasi.rotation);
      break;
    case skills::Shield:
      isBaria = true;
      setActive(BariaObj, true);
      break;
    case skills::Speed:
      // The after-image shows from the moment of arming; the end of a warp hides it and the next
      // warp shows it again.
      setActive(zanzou, true);
      isWarp = true;
      break;
    case skills::SixVectors:
      isSixVectors = true;
      break;
    case skills::Tyakuti:
      isTyakuti = true;
      break;
    case skills::Heri:
      isHeri = true;
      break;
    case skills::OUTBall:
      isOUTBall = true;
      break;
    default:
      break;
  }
}

void SetSkillManager::update() {
  if (kakasiPending) {
    kakasiPending = false;
    UseSkill(skills::Kakasi);
  }
  Warp();
  SixVector();
  Tyakuti();
  Heri();
  OUTBall();
  Baria();
}

void SetSkillManager::Warp() {
  TouchField* touch = touchField.get();
  CharactorController* c = characterController.get();
  qv::GameObject* chara = Character.get();
  if (!isWarp || once || !touch || !touch->isTouch || !c || !chara) return;
  setActive(zanzou, true);
  once = true;
  c->isWarp = true;
  ++warps_;
  // The target is copied and `once` stays up until arrival, so a touch during the 0.3 seconds
  // neither redirects this warp nor starts another.
  const glm::vec3 to = touch->WorldPosition;
  // Facing follows the sign of the target's x, not the direction of travel: x = -2 gives scale 1,
  // x = 3 gives -1.
  chara->transform().setLocalScale({to.x < 0 ? 1.0f : -1.0f, 1.0f, 1.0f});
  // The callback may run after this object or the character is gone, so it holds a weak handle and
  // looks everything up again.
  qv::Ref<SetSkillManager> self(*this);
  qv::Tweens::move(*chara, to, kWarpTime).onComplete([self] {
    SetSkillManager* s = self.get();
    if (!s) return;
    setActive(s->zanzou, false);
    if (qv::GameObject* ch = s->Character.get()) {
      if (auto* rb = ch->getComponent<qv::Rigidbody2D>()) rb->setVelocity({0, 0});
    }
    if (auto* ctl = s->characterController.get()) ctl->isWarp = false;
    s->once = false;
    // Cleared only on arrival, so a touch made during the move is dropped instead of starting a
    // warp in the next frame.
    if (auto* t = s->touchField.get()) t->isTouch = false;
  });
}

void SetSkillManager::SixVector() {
  TouchField* touch = touchField.get();
  qv::GameObject* chara = Character.get();
  if (!isSixVectors || !touch || !touch->isTouch || !chara) return;
  touch->isTouch = false;
  if (sixVector) {
    const glm::vec3 from = chara->transform().position();
    glm::vec2 dir = glm::vec2(touch->WorldPosition) - glm::vec2(from);
    // A touch on the character itself still fires: straight up.
    dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec2(0, 1);
    // The rotation that turns world up onto the direction.
    const float degrees = glm::degrees(std::atan2(-dir.x, dir.y));
    // Straight right, (1, 0), gives atan2(-1, 0) = -90 degrees; straight left gives 90.
    qv::GameObject& shot = qv::engine().spawn(sixVector, from, degrees);
    if (auto* rb = shot.getComponent<qv::Rigidbody2D>()) rb->setVelocity(dir * kShotSpeed);
  }
  // Touches are counted whether or not a shot template is set; the sixth still fires, then the
  // mode ends.
  if (++VectorCount >= kShots) isSixVectors = false;
}

void SetSkillManager::Tyakuti() {
  if (!isTyakuti) return;
  CharactorController* c = characterController.get();
  TouchField* touch = touchField.get();
  if (c && touch && touch->isTouch) {
    // Used up before the checks below, so a touch on the ground or a wall is dropped and cannot
    // start a dive at the next jump.
    touch->isTouch = false;
    if (!c->isGround && !c->isCeil && !c->isRightWall && !c->isLeftWall && !isWarp) {
      // Lowering the latch is what lets `AfterTyakuti` handle the coming landing.
      once = false;
      setActive(CharaCollider, false);
      setActive(CharaMutekiCollider, true);
      touch->isTouch = false;
      if (qv::GameObject* ch = Character.get()) {
        if (auto* rb = ch->getComponent<qv::Rigidbody2D>()) rb->setVelocity({0, 0});
      }
      // The higher fall cap and the dive's gravity stay in force until `AfterTyakuti` restores the
      // usual values.
      c->velLimitY = kDiveFallCap;
      c->NowGravity = TyakutiGravity;
      c->isTyakuti = true;
    }
  }
  // Started every frame while the move is armed, as a poll for the landing; it ends at its first
  // check unless a dive has just touched ground.
  startRoutine(AfterTyakuti());
}

qv::Routine SetSkillManager::AfterTyakuti() {
  CharactorController* c = characterController.get();
  // `isTyakuti` stays up for a second after the landing, twice as long as the landing's collider,
  // so `once` keeps the following frames from handling the same landing again.
  if (!c || !c->isGround || !c->isTyakuti || once) co_return;
  once = true;
  ++landings_;
  setActive(CharaCollider, true);
  setActive(CharaMutekiCollider, false);
  setActive(TyakutiCollider, true);
  if (qv::GameObject* fx = TyakutiEffects.get()) {
    const float x = Character ? Character->transform().position().x : 0.0f;
    fx->transform().setPosition({x, TyakutiEffectsY, 0.0f});
  }
  if (auto* f = TyakutiFire.get()) f->play();
  if (qv::GameObject* cam = qv::engine().findWithTag(tag::MainCamera)) {
    qv::Tweens::shakePosition(*cam, 0.5f, 0.4f, 10, 90, false, true);
  }
  c->velLimitY = chara::kFallSpeedCap;
  c->NowGravity = chara::kNormalGravity;
  co_await qv::wait(0.5f);
  setActive(TyakutiCollider, false);
  co_await qv::wait(0.5f);
  // The handle is read again because the controller may have gone during the waits.
  if (auto* ctl = characterController.get()) ctl->isTyakuti = false;
}

void SetSkillManager::Heri() {
  if (!isHeri) return;
  const float dt = qv::Time::deltaTime();
  delta += dt;
  // This mode does not lower `once` again, so the helicopter comes a single time, after 15
  // seconds.
  if (delta > kHeriAfter && !once && HeriCop) {
    isHeriMove = true;
    once = true;
    delta = 0;
    qv::GameObject& heli = qv::engine().spawn(HeriCop, HeriCop.position, HeriCop.rotation);
    kari = heli;
    qv::Ref<SetSkillManager> self(*this);
    qv::Ref<qv::GameObject> heliRef(heli);
    qv::Tweens::moveX(heli, kHeriTurnX, kHeriLeg).onComplete([self, heliRef] {
      qv::GameObject* h = heliRef.get();
      // Presents fall only on the first leg. The flag goes down before the helicopter is checked,
      // so dropping stops even if it is gone.
      if (SetSkillManager* s = self.get()) s->isHeriMove = false;
      if (!h) return;
      glm::vec3 sc = h->transform().localScale();
      h->transform().setLocalScale({-sc.x, sc.y, sc.z});
      qv::Tweens::moveX(*h, kHeriExitX, kHeriLeg).onComplete([heliRef] {
        if (qv::GameObject* g = heliRef.get()) qv::engine().destroy(g);
      });
    });
  }
  if (isHeriMove) {
    delta2 += dt;
    // Drawn afresh every frame: once `delta2` passes 2, the first frame that draws 2 drops a
    // present, and past 3 any draw does. Gaps therefore tend to be little more than 2 seconds.
    const int span = qv::engine().random().range(2, 4);  // 2 or 3 seconds
    if (delta2 > static_cast<float>(span)) {
      delta2 = 0;
      if (qv::GameObject* h = kari.get(); h && Present) {
        qv::engine().spawn(Present, h->transform().position());
        ++presents_;
      }
    }
  }
}

void SetSkillManager::OUTBall() {
  TouchField* touch = touchField.get();
  if (!isOUTBall || !touch || !touch->isTouch) return;
  // The 40 seconds advance only in frames where the touch flag is up. When they are spent, the
  // mode ends for good and the character and its buttons replace the ball.
  delta += qv::Time::deltaTime();
  if (delta > kBallBudget) {
    isOUTBall = false;
    setActive(CharaButtons, true);
    setActive(OUTButtons, false);
    touch->isTouch = false;
    once = false;
    setActive(Character, true);
    setActive(OUTballHead, false);
    setActive(OUTballBody, false);
    return;
  }
  if (!touch->isTouch || once) return;
  qv::GameObject* chara = Character.get();
  qv::GameObject* head = OUTballHead.get();
  qv::GameObject* body = OUTballBody.get();
  if (!chara || !head || !body) return;
  once = true;
  ++excursions_;
  setActive(CharaButtons, false);
  setActive(OUTButtons, true);
  chara->setActive(false);
  const glm::vec3 at = chara->transform().position();
  // The same head and body serve every excursion, so position, speed and input are reset before
  // they reappear.
  head->transform().setPosition(at);
  body->transform().setPosition(at);
  auto* rb = head->getComponent<qv::Rigidbody2D>();
  if (rb) rb->setVelocity({0, 0});
  if (auto* ball = head->getComponent<CharactorBall>()) ball->x = 0;
  head->setActive(true);
  body->setActive(true);
  glm::vec2 dir = glm::vec2(touch->WorldPosition) - glm::vec2(at);
  dir = glm::length(dir) > 1e-6f ? glm::normalize(dir) : glm::vec2(0, 1);
  // A `Force` push acts for one physics step, so the launch speed is 800 times the step length
  // over the mass and shifts if the step changes.
  if (rb) rb->addForce(dir * kBallLaunchForce, qv::ForceMode2D::Force);
  startRoutine(mutekiTime());
}

qv::Routine SetSkillManager::mutekiTime() {
  co_await qv::wait(kHeadGrace);
  // This only switches the collider on; the half second of grace depends on it being off when the
  // excursion begins.
  if (auto* col = headCol.get()) col->setEnabled(true);
}

void SetSkillManager::Baria() {
  if (!isBaria) return;
  qv::GameObject* barrier = BariaObj.get();
  qv::GameObject* chara = Character.get();
  // The barrier is a separate object, so the character's position is copied to it every frame,
  // after the other handlers have run.
  if (barrier && chara) barrier->transform().setPosition(chara->transform().position());
}
