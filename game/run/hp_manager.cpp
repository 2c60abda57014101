#include "game/run/hp_manager.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/animator.h"
#include "engine/store/device_storage.h"
#include "engine/tween/transform_tweens.h"
#include "engine/ui/ui_tweens.h"
#include "game/run/run_booking.h"
#include "game/run/run_hooks.h"
#include "game/run/run_mode.h"
#include "game/run/run_names.h"
#include "game/run/title_return.h"
#include "game/run/world_manager.h"

void HPmanager::awake() {
  WorldManager::isGameOver = false;
  HPnum = MaxHpNum;
}

void HPmanager::fillHeart(int index, float fill, float seconds, bool unscaled) {
  // Debug runs can take hits at zero hearts: never reach outside the images.
  if (index < 0 || index >= static_cast<int>(Harts.size())) return;
  qv::UIImage* img = Harts[index].get();
  if (!img) return;
  qv::Tweens::fill(*img, fill, seconds).setUpdate(unscaled);
}

void HPmanager::HPDown(float /*DamageAmount*/, bool isGameOve) {
  fillHeart(static_cast<int>(std::lround(HPnum)), 0.0f, 0.5f, isGameOve);
}

void HPmanager::Damage() {
  // Nothing is left to lose: a debug run stays at zero, a normal one is already ending.
  if (HPnum <= 0) return;
  HPnum = HPnum - 1;
  if (HPnum != 0) {
    HPDown(1, false);
    startRoutine(NoDamTime());
  } else if (!isDebug) {
    startRoutine(GameOver());
  } else {
    HPDown(1, false);
  }
}

qv::Routine HPmanager::NoDamTime() {
  isNoDam = true;
  co_await qv::wait(0.5f);
  isNoDam = false;
}

void HPmanager::HpUp() {
  if (HPnum < MaxHpNum) {
    fillHeart(static_cast<int>(std::lround(HPnum)), 1.0f, 0.5f, false);
    HPnum = HPnum + 1;
  }
}

qv::Routine HPmanager::GameOver() {
  if (gameOverStarted_) co_return;  // one ending per run, whichever path asks first
  gameOverStarted_ = true;
  gameOverAt_ = WorldManager::PlayTime;
  WorldManager::isAllBlack = false;
  WorldManager::isEnd = false;
  if (auto* o = bgm.get()) o->setActive(false);
  if (auto* s = biribiri.get()) s->stop();
  if (auto* o = zanzou.get()) o->setActive(false);
  HPDown(1, true);
  for (auto* ref : {&CharacterEffects, &CharaEffe2, &runSmoke, &powerUp}) {
    if (auto* o = ref->get()) o->setActive(false);
  }
  qv::GameObject* chara = Charactor.get();
  if (chara) {
    if (auto* a = chara->getComponent<qv::Animator>()) a->setBool(param::isGameOver, true);
  }
  if (auto* f = LastDamage.get()) f->play();
  if (chara) {
    if (auto* rb = chara->getComponent<qv::Rigidbody2D>())
      rb->setConstraints(qv::RigidbodyConstraints2D::FreezeAll);
  }
  qv::Time::setTimeScale(0);
  co_await qv::waitRealtime(0.8f);

  if (auto* f = gameover.get()) f->play();
  for (auto& o : Controls) {
    if (auto* g = o.get()) g->setActive(false);
  }
  if ((chara = Charactor.get())) qv::Tweens::moveY(*chara, -5.0f, 2.0f).setUpdate(true);
  co_await qv::waitRealtime(2.0f);

  if (auto* f = gameover2.get()) f->play();
  co_await qv::waitRealtime(0.5f);

  WorldManager::isGameOver = true;
  RunHooks::keepRun(WorldManager::score);
  showResults();
  qv::Log::write("gameOver");
}

void HPmanager::showResults() {
  if (auto* r = Results.get()) r->setActive(true);
  if (auto* t = text.get()) t->text = std::to_string(WorldManager::score);
  // The run is booked by the title; the panel shows what the booking will find.
  RunValues before;
  before.side = RunMode::isSide;
  const BookedRecords r = recordsAfter(qv::DeviceStorage::saves(), before);
  const float best = RunMode::isSide ? r.sideBestScore : r.bestScore;
  const bool isNew = static_cast<float>(WorldManager::score) > best;
  if (auto* t = bestText.get())
    t->text = "ベスト " + std::to_string(static_cast<long long>(isNew ? WorldManager::score : best));
  if (auto* o = newBestMark.get()) o->setActive(isNew);
  if (auto* t = nearMissText.get()) t->text = "ニアミス " + std::to_string(WorldManager::KamikaihiNum);
}

void HPmanager::RetryB() {
  RunMode::retry = RunMode::isSide ? RunMode::Next::Side : RunMode::Next::Main;
  ToTitleB();
}

void HPmanager::ToTitleB() {
  // A run played back ends in its own results: leaving them ends the playback.
  if (RunHooks::isWatching() && RunHooks::stopWatching) {
    RunHooks::stopWatching(titleScene);
    return;
  }
  IntarAdManager* ads = intarAdManager.get();
  // An interstitial is due: its close handler goes to the title. One that has not
  // loaded (slow network, no fill) must not keep the player on the results.
  if (ads && RunHooks::adPlayNum && RunHooks::showInterstitial && ad < RunHooks::adPlayNum(*ads) &&
      RunHooks::showInterstitial(*ads))
    return;
  returnToTitle(titleScene);
}

int HPmanager::ran() {
  ad = qv::engine().random().range(4, 6);
  return ad;
}
