/*
 * Runs a button that waits for a touch and then plays one of six outcomes. Begin() draws the
 * outcome before the wait, so that Panic() can already choose between alarm and fanfare by it. The
 * first contact goes through press() to Panic(), which reaches Atack() either when the red flash
 * ends or by way of atari(). Atack() ends the event after its outcome; if no press came, Begin()
 * ends it.
 */
#include "game/events/storm/osuna_button.h"

#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/tween/shake_tweens.h"
#include "engine/tween/tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/arrows/arrow_generator.h"
#include "game/events/ground/shoes.h"
#include "game/events/items/bonus_item.h"
#include "game/events/items/bonus_score.h"
#include "game/events/storm/hand_beam.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"

namespace {
constexpr int kBlue = static_cast<int>(ArrowGenerator::ArrowType::Blue);
constexpr float kFlashAlpha = 0.4f;  // the alarm's red at its brightest
constexpr float kFade = 0.5f;        // each fade of the flash
constexpr float kHalfCycle = 0.7f;   // fade up, then down 0.7 s later: 1.4 s a cycle
constexpr int kFlashCycles = 5;      // 7 s of alarm

qv::AudioSource* runMusic(const PlayerInformation* info) {
  RunMusicOwner* s = info ? info->setSkillManager.get() : nullptr;
  return s ? s->NowAudio.get() : nullptr;
}
}  // namespace

// BlueRain needs no template and falls to the default, so the list that Begin() draws from is
// never empty.
bool OsunaButton::outcomeReady(int outcome) const {
  switch (outcome) {
    case StompShoes:
      return static_cast<bool>(shoes);
    case BounceBalls:
      return static_cast<bool>(ball);
    case BeamBarrage:
      return static_cast<bool>(beam);
    case FallBombs:
      return static_cast<bool>(bomb);
    case BalloonShower:
      return static_cast<bool>(baloon);
    default:
      return true;
  }
}

void OsunaButton::start() {
  if (auto* w = AfterWall.get()) w->setEnabled(false);
  startRoutine(Begin());
}

qv::Routine OsunaButton::Begin() {
  const Shared s = lookUp();
  if (s.camera) cam = *s.camera;
  if (s.info) playerInformation = *s.info;
  // An outcome whose template the scene lacks is never drawn: the button
  // always does what its alarm promised.
  std::vector<int> ready;
  for (int i = 0; i < 6; ++i)
    if (outcomeReady(i)) ready.push_back(i);
  // The draw picks a position in ready, not an outcome. With beam and bomb unset, ready is {0, 1,
  // 2, 5}, and position 3 gives n = 5.
  n = ready[static_cast<size_t>(qv::engine().random().range(0, static_cast<int>(ready.size())))];
  co_await qv::wait(waitTime);
  // After a press the ending belongs to Atack(), whose outcome may still be running when this wait
  // is over.
  if (!isPress) EndEvent();
}

void OsunaButton::update() {
  // c lets the stop run once instead of in every frame after game over.
  if (WorldManager::isGameOver && !c) {
    if (auto* a = audioSource.get()) a->stop();
    c = true;
  }
}

void OsunaButton::onTriggerEnter(qv::Collider2D& other) {
  if (other.gameObject().compareTag(tag::CharaWall)) press();
}

void OsunaButton::press() {
  // Later contacts must stop here, or each would start another alarm and another outcome.
  if (isPress) return;
  isPress = true;
  if (auto* w = AfterWall.get()) w->setEnabled(true);
  if (auto* p = parent.get())
    if (auto* r = p->getComponent<qv::SpriteRenderer>()) r->sprite = sp;
  Panic();
}

void OsunaButton::Panic() {
  if (auto* p = poti.get()) p->play();
  // The music is paused, not stopped, because Atack() resumes it just before the outcome.
  if (auto* m = runMusic(playerInformation.get())) m->pause();
  if (lucky()) {
    startRoutine(atari());
    return;
  }
  qv::SpriteRenderer* back = nullptr;
  if (PlayerInformation* info = playerInformation.get())
    if (qv::GameObject* w = info->WhiteBack.get()) back = w->getComponent<qv::SpriteRenderer>();
  if (auto* a = audioSource.get()) a->play();
  // The callback asks the Ref for the button when the flash is over and starts nothing if it gets
  // null.
  qv::Ref<OsunaButton> self(this);
  auto attack = [self] {
    if (OsunaButton* me = self.get()) me->startRoutine(me->Atack(2));
  };
  // Without a background picture there is no flash, but the attack keeps its timing: 2 * 0.7 * 5 =
  // 7 s.
  if (!back) {
    flash_ = qv::Tweens::delayedCall(*this, 2 * kHalfCycle * kFlashCycles, attack);
    return;
  }
  // Red at alpha 0, so the first fade rises from nothing.
  back->color = {1, 0, 0, 0};
  // One loop fades up from 0 to 0.5 s and down from 0.7 to 1.2 s; the interval adds the 0.2 s
  // missing to 1.4 s. Five loops take 7 s, as long as the delayed call above.
  flash_ = qv::Tweens::sequence(*this)
               .insert(0, qv::Tweens::fade(*back, kFlashAlpha, kFade))
               .insert(kHalfCycle, qv::Tweens::fade(*back, 0, kFade))
               .appendInterval(2 * kHalfCycle - (kHalfCycle + kFade))
               .setLoops(kFlashCycles)
               .onComplete(attack);
}

// From press to outcome this takes 2 + 3.5 + 1 = 6.5 s, against 7 + 2 = 9 s by way of the alarm.
// The fanfare reuses the alarm's source, so its clip and volume are replaced first.
qv::Routine OsunaButton::atari() {
  co_await qv::wait(2.0f);
  if (auto* a = audioSource.get()) {
    a->clip = auc;
    a->volume = 0.7f;
    a->play();
  }
  co_await qv::wait(3.5f);
  co_await Atack(1);
}

// b is the silence in seconds between the end of the alarm or fanfare and the return of the music.
// Each case then waits long enough for its outcome, since EndEvent() follows the switch.
qv::Routine OsunaButton::Atack(float b) {
  if (auto* a = audioSource.get()) a->stop();
  co_await qv::wait(b);
  if (auto* m = runMusic(playerInformation.get())) m->unPause();
  auto& e = qv::engine();
  switch (n) {
    case BlueRain: {
      if (PlayerInformation* info = playerInformation.get())
        for (auto* g : {info->TopGenerator.get(), info->RightGenerator.get(), info->LeftGenerator.get()})
          if (g) g->ArrowMany(8, kBlue);
      co_await qv::wait(2.0f);
      break;
    }
    case StompShoes: {
      if (qv::GameObject* cm = cam.get()) qv::Tweens::shakePosition(*cm, 11.0f, 0.15f, 10, 90, false, false);
      for (int i = 0; i < 4; ++i) {
        // outcomeReady() keeps this case out of the draw while shoes is unset; the balls and bombs
        // below rely on the same check.
        qv::GameObject& s = *events::spawnMember(shoes, true);
        if (auto* sh = s.getComponent<Shoes>())
          if (auto* a = sh->audioSource.get()) a->volume = 0.5f;
        go = s;
        co_await qv::wait(2.0f);
      }
      co_await qv::wait(2.0f);
      break;
    }
    case BounceBalls: {
      for (int i = 0; i < 2; ++i) {
        go = *events::spawnMember(ball, true);
        co_await qv::wait(1.0f);
      }
      co_await qv::wait(7.0f);
      co_await qv::wait(2.0f);
      break;
    }
    case BeamBarrage: {
      qv::GameObject& bo = e.spawn(beam, beam.position, beam.rotation);
      go = bo;
      if (HandBeam* h = bo.getComponent<HandBeam>()) {
        // The flag marks the object as the barrage, whose hands come from BeamOsuna() and not from
        // its own start. The routine belongs to this button, so the 6 + 2 s wait has to outlast
        // the barrage's 3.2 s.
        h->isOsuna = true;
        startRoutine(h->BeamOsuna());
      }
      co_await qv::wait(6.0f);
      co_await qv::wait(2.0f);
      break;
    }
    case FallBombs: {
      for (int i = 0; i < 2; ++i) {
        go = *events::spawnMember(bomb, true);
        co_await qv::wait(0.3f);
      }
      co_await qv::wait(6.0f);
      co_await qv::wait(2.0f);
      break;
    }
    case BalloonShower: {
      for (int i = 0; i < 10; ++i) {
        const float x = e.random().range(balloonMinX, balloonMaxX);
        qv::GameObject& bl = e.spawn(baloon, {x, balloonY, 0});
        go = bl;
        if (BonusItem* bi = bl.getComponent<BonusItem>()) {
          // Score and tier come from one draw, so they belong together; each balloon gets its own.
          // The whole shower takes 10 * 1.5 + 2 = 17 s.
          const bonus_draw::Draw d = bonus_draw::draw();
          bi->thisScore = d.score;
          bi->scoreNum = d.tier;
        }
        co_await qv::wait(1.5f);
      }
      co_await qv::wait(2.0f);
      break;
    }
  }
  EndEvent();
}
