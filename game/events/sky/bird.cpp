/*
 * Runs a counting quiz in three stages. Flock sends the birds, fills the boards and sets isSet;
 * update then follows the character and runs the countdown; at zero it hands over to ResultOpen,
 * which shows the chosen board, pays out and ends the event. The choice and the answer share one
 * coding, -1, 0 and 1 from left to right, so a plain comparison judges the player.
 */
#include "game/events/sky/bird.h"

#include <string>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/tween/transform_tweens.h"
#include "game/arrows/arrow_generator.h"
#include "game/events/items/bonus_item.h"
#include "game/events/items/bonus_score.h"
#include "game/run/player_information.h"
#include "game/run/run_record.h"

// The true count n sits left, centre or right by the draw, with neighbouring numbers around it.
// For n = 17, draw 0 offers 17, 18, 19, draw 1 offers 16, 17, 18, and draw 2 offers 15, 16, 17.
Bird::Boards Bird::boardsFor(int n, int draw) {
  switch (draw) {
    case 0:
      return {n, n + 1, n + 2, -1};
    case 1:
      return {n - 1, n, n + 1, 0};
    default:
      return {n - 2, n - 1, n, 1};
  }
}

// A position exactly on an edge counts as centre.
int Bird::choiceAt(float x) const {
  if (x < leftEdge) return -1;
  if (x > rightEdge) return 1;
  return 0;
}

void Bird::start() { startRoutine(Flock()); }

qv::Routine Bird::Flock() {
  playerInformation = lookUp().info;
  auto& rnd = qv::engine().random();
  BirdNum = rnd.range(15, 25);
  const std::vector<glm::vec3>* paths[] = {&move1, &move2, &move3, &move4};
  for (int i = 0; i < BirdNum; ++i) {
    if (i > 0) co_await qv::wait(birdGap);
    r = rnd.range(0, 4);
    const std::vector<glm::vec3>& path = *paths[r];
    if (!bird || path.empty()) continue;
    qv::GameObject& b = qv::engine().spawn(bird, path.front(), 0, &gameObject());
    go = b;
    // Facing the way it flies.
    if (auto* look = b.getComponentInChildren<qv::SpriteRenderer>())
      look->flipX = path.back().x < path.front().x;
    // The bird already stands on the first point, so the tween gets only the points after it.
    qv::Tweens::path(b, std::vector<glm::vec3>(path.begin() + 1, path.end()), flightTime);
  }
  // Equals the default flightTime, so the last bird finishes its path before the boards open; a
  // longer flightTime needs a longer wait here.
  co_await qv::wait(4);
  if (auto* a = audioSources[3].get()) a->play();
  const Boards k = boardsFor(BirdNum, rnd.range(0, 3));
  if (auto* t = textL.get()) t->text = std::to_string(k.left);
  if (auto* t = textC.get()) t->text = std::to_string(k.centre);
  if (auto* t = textR.get()) t->text = std::to_string(k.right);
  answer = k.answer;
  for (qv::GameObject* b : {L.get(), C.get(), R.get()})
    if (b) b->setActive(true);
  if (auto* p = countPlate.get()) p->setActive(true);
  if (auto* c = count.get()) c->text = std::to_string(countDown);
  // Set last, because update ignores the boards and the countdown until then.
  isSet = true;
}

qv::GameObject* Bird::board(int select) const {
  return select < 0 ? L.get() : select > 0 ? R.get() : C.get();
}

void Bird::update() {
  if (!isSet) return;
  PlayerInformation* info = playerInformation.get();
  // With no character to read, the previous choice stands, which is the centre at first.
  if (qv::GameObject* chara = info ? info->NowPlayer.get() : nullptr)
    selectNum = choiceAt(chara->transform().position().x);
  for (int s : {-1, 0, 1})
    if (qv::GameObject* b = board(s))
      b->transform().setLocalScale(glm::vec3(s == selectNum ? chosenScale : 1.0f));
  time += qv::Time::deltaTime();
  if (time <= 1) return;
  time = 0;
  --countDown;
  if (auto* c = count.get()) c->text = std::to_string(countDown);
  if (countDown <= 0) {
    // Cleared before the reveal starts, so update can neither start a second ResultOpen nor change
    // selectNum while the result plays.
    isSet = false;
    startRoutine(ResultOpen());
  }
}

void Bird::music(bool on) const {
  PlayerInformation* info = playerInformation.get();
  RunMusicOwner* skills = info ? info->setSkillManager.get() : nullptr;
  qv::AudioSource* m = skills ? skills->NowAudio.get() : nullptr;
  // Any missing link in the chain leaves the music alone. ResultOpen pauses it once and resumes it
  // in both outcomes.
  if (!m) return;
  if (on)
    m->unPause();
  else
    m->pause();
}

qv::Routine Bird::ResultOpen() {
  if (auto* a = audioSources[0].get()) a->play();
  for (qv::GameObject* b : {L.get(), C.get(), R.get()})
    if (b) b->setActive(false);
  if (auto* c = count.get()) c->text = "";
  if (auto* p = countPlate.get()) p->setActive(false);
  if (qv::GameObject* b = board(selectNum)) b->setActive(true);
  music(false);
  co_await qv::wait(3);
  if (auto* a = audioSources[0].get()) a->stop();
  co_await qv::wait(1);
  if (selectNum == answer) {
    if (auto* a = audioSources[1].get()) a->play();
    co_await qv::wait(1);
    for (int i = 0; i < 5; ++i) {
      if (BaloonPrefab) {
        qv::GameObject& b = qv::engine().spawn(BaloonPrefab, BaloonPrefab.position, BaloonPrefab.rotation);
        const bonus_draw::Draw d = bonus_draw::draw();
        thisScore = d.score;
        // The drawn tier doubles as the ScoreItem value, so both must keep the same order.
        scoreItem = static_cast<ScoreItem>(d.tier);
        if (auto* item = b.getComponent<BonusItem>()) {
          item->thisScore = thisScore;
          item->scoreNum = d.tier;
        }
        ++rewards_;
        ++RunRecord::current().bonusSpawned;
      }
      co_await qv::wait(0.5f);
    }
    music(true);
    co_await qv::wait(1);
  } else {
    if (auto* a = audioSources[2].get()) a->play();
    co_await qv::wait(1);
    PlayerInformation* info = playerInformation.get();
    if (ArrowGenerator* top = info ? info->TopGenerator.get() : nullptr) {
      top->ArrowMany(15, 1);
      ++volleys_;
    }
    music(true);
    co_await qv::wait(1);
  }
  EndEvent();
}
