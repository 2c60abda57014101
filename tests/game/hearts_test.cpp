/*
 * Checks how hits and items change the hearts, the character's timed states and the end of the
 * run, by dropping tagged trigger boxes on the character. touch() is the way in for every hit and
 * item and costs four frames, which the time-critical tests have to count. A hit that leaves a
 * heart opens a short window in which further hits are ignored, so tests that want separate hits
 * wait 0.6 s between them. Losing the last heart sets the time scale to zero, and from then on
 * only what runs on real time still moves.
 */
#include <cmath>

#include "engine/core/log.h"
#include "engine/physics/colliders_2d.h"
#include "engine/ui/ui_text.h"
#include "game/events/event.h"
#include "game/events/event_names.h"
#include "game/run/charactor_values.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "run_fixture.h"

namespace {
// A touchable thing with a tag, dropped onto the character for a moment.
qv::Template touchTemplate(const std::string& tag) {
  // The tag is captured by value because the builder runs later, when the caller's string may be
  // gone. The box is a trigger, so it reports contact without pushing the character.
  return {tag, [tag](qv::GameObject& o) {
            o.setTag(tag);
            auto& box = o.addComponent<qv::BoxCollider2D>();
            box.setSize({0.4f, 0.4f});
            box.setTrigger(true);
          }};
}
}  // namespace

class HeartsTest : public CalmRunSceneTest {
 protected:
  void SetUp() override {
    CalmRunSceneTest::SetUp();
    // These tests outlast the first pause: no event may take hearts or stop the clock.
    engine.find("Event")->getComponent<Event>()->setEnabled(false);
    hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
    step(0.5f);
  }
  /// Drops a tagged trigger on the character for two physics steps.
  void touch(const std::string& tag) {
    qv::GameObject& o = engine.spawn(touchTemplate(tag), pos() + glm::vec3(0, 0.7f, 0));
    // The box stays long enough for the contact to be noticed; the extra frame after destroy()
    // lets it go before the test continues.
    frames(3);
    engine.destroy(&o);
    frames(1);
  }
  float fill(int i) const { return hp->Harts[static_cast<size_t>(i)]->fillAmount; }
  HPmanager* hp = nullptr;
};

TEST_F(HeartsTest, ThreeHitsEmptyHeartsTwoOneZeroAndTheThirdEndsTheRun) {
  EXPECT_FLOAT_EQ(hp->HPnum, 3);
  EXPECT_FALSE(WorldManager::isGameOver);
  // Hearts empty from the last index down: the first hit leaves 2 and empties image 2, the third
  // leaves 0 and empties image 0.
  const int expectEmpty[] = {2, 1, 0};
  for (int hit = 0; hit < 3; ++hit) {
    touch(tag::Damage);
    step(0.6f);
    EXPECT_FLOAT_EQ(hp->HPnum, 2 - hit);
    EXPECT_FLOAT_EQ(fill(expectEmpty[hit]), 0.0f) << hit;
    for (int i = 0; i < expectEmpty[hit]; ++i) EXPECT_FLOAT_EQ(fill(i), 1.0f);
  }
  EXPECT_TRUE(hp->gameOverStarted());
  EXPECT_FALSE(hp->isNoDam);  // the last hit opens no window
  EXPECT_FLOAT_EQ(qv::Time::timeScale(), 0.0f);
}

TEST_F(HeartsTest, NoDamageWindowIgnoresAHitAfterPointFourButNotPointSix) {
  touch(tag::Damage);
  EXPECT_TRUE(hp->isNoDam);
  // The second touch therefore starts 0.4 s after the first one began. The third starts about 0.7
  // s after it but much sooner after the ignored one, so an ignored hit must not restart the
  // window.
  step(0.4f - 4 * kDt);  // the touch itself took four frames
  touch(tag::Damage);
  EXPECT_FLOAT_EQ(hp->HPnum, 2);
  step(0.3f);
  touch(tag::Damage);
  EXPECT_FLOAT_EQ(hp->HPnum, 1);
}

TEST_F(HeartsTest, HpUpFillsTheNextHeartBelowTheMaximumOnly) {
  hp->HpUp();
  EXPECT_FLOAT_EQ(hp->HPnum, 3);  // full: nothing
  touch(tag::Damage);
  step(0.6f);
  ASSERT_FLOAT_EQ(fill(2), 0.0f);
  hp->HpUp();
  EXPECT_FLOAT_EQ(hp->HPnum, 3);
  step(0.6f);
  EXPECT_FLOAT_EQ(fill(2), 1.0f);
}

TEST_F(HeartsTest, DebugModeKeepsTheRunGoingAtZeroHeartsWithinTheImages) {
  hp->isDebug = true;
  // Five hits on three hearts would count down to -2; the number has to stop at 0 because the
  // heart images are picked by it.
  for (int i = 0; i < 5; ++i) {
    touch(tag::Damage);
    step(0.6f);
  }
  EXPECT_FLOAT_EQ(hp->HPnum, 0);
  EXPECT_FALSE(hp->gameOverStarted());
  EXPECT_FLOAT_EQ(qv::Time::timeScale(), 1.0f);
}

TEST_F(HeartsTest, ResultsShowTheScoreOfTheLastHitAfterThreePointThreeRealSeconds) {
  hp->HPnum = 1;
  step(2.0f);
  touch(tag::Damage);
  const int scoreAtHit = WorldManager::score;
  qv::GameObject* results = hp->Results.get();
  ASSERT_NE(results, nullptr);
  // This is still short of the 3.3 s, and the 0.15 s further on passes it. The game clock stands
  // still meanwhile, so the wait can only be running on real time.
  step(3.2f);
  EXPECT_FALSE(results->activeSelf());
  EXPECT_FALSE(WorldManager::isGameOver);
  step(0.15f);
  EXPECT_TRUE(results->activeSelf());
  EXPECT_TRUE(WorldManager::isGameOver);
  EXPECT_EQ(WorldManager::score, scoreAtHit);  // the frozen clock added nothing
  EXPECT_EQ(hp->text->text, std::to_string(scoreAtHit));
  EXPECT_TRUE(qv::Log::contains("gameOver"));
  EXPECT_NEAR(pos().y, -5.0f, 1e-4);  // the character sank on real time
  // The to-title button goes back to the title, which books the run.
  engine.find(object::ToTitleB)->getComponent<qv::UIButton>()->tap();
  frames(2);
  ASSERT_NE(engine.activeScene(), nullptr);
  EXPECT_EQ(engine.activeScene()->name(), "StartScene");
  EXPECT_FLOAT_EQ(qv::Time::timeScale(), 1.0f);
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt(key::playnum), 1);
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt(key::TotalMoney), scoreAtHit);
}

TEST_F(HeartsTest, BlinkAtTwoHeartsNoneAtOne) {
  auto blinks = [&] {
    touch(tag::Damage);
    bool hidden = false;
    for (int i = 0; i < 30; ++i) {
      frames(1);
      // Collected over 30 frames, since a blink shows as hidden in only some of them.
      hidden |= !c->_renderer->enabled();
    }
    step(0.3f);
    return hidden;
  };
  hp->HPnum = 2;
  EXPECT_TRUE(blinks());
  EXPECT_TRUE(c->_renderer->enabled());
  EXPECT_FALSE(blinks());  // the last heart goes without a blink
}

TEST_F(HeartsTest, SpeedStateIsExtendedByASecondItemAndJumpFeverEndsWithNoAirJumps) {
  touch(tag::speed);
  ASSERT_TRUE(c->isSpeed);
  EXPECT_FLOAT_EQ(c->velLimit, chara::kSpeedStateLimit);
  EXPECT_FLOAT_EQ(c->speed, c->UpSpeed);
  EXPECT_TRUE(c->zanzou->activeSelf());
  step(15.0f);
  touch(tag::speed);
  // 15 + 19 = 34 s in. One item alone would have ended near 20 s; the second, taken at 15 s, moves
  // the end to about 35.
  step(19.0f);
  EXPECT_TRUE(c->isSpeed);  // 34 s in
  step(1.5f);
  EXPECT_FALSE(c->isSpeed);  // ended near 35 s
  EXPECT_FLOAT_EQ(c->speed, chara::kNormalSpeed);
  EXPECT_EQ(c->spriteRenderer->material, "normal");

  c->JumpLimit = 1;  // as the double-jump ability sets it
  touch(tag::Jump);
  EXPECT_EQ(c->JumpLimit, chara::kJumpFeverLimit);
  EXPECT_EQ(c->spriteRenderer->material, "jumpfever");
  step(20.5f);
  EXPECT_FALSE(c->isJumpFever);
  // The limit falls to 0, not back to the 1 set before the fever.
  EXPECT_EQ(c->JumpLimit, 0);
}

TEST_F(HeartsTest, TimeItemSetsSlowArrowsAndStarMakesInvincibleButFallingStillEnds) {
  // The flag is static, so it is cleared first to make sure the touch is what sets it.
  Event::ArrowSD = false;
  touch(tag::time);
  EXPECT_TRUE(Event::ArrowSD);
  touch(tag::ItemStar);
  EXPECT_FALSE(c->DamageCollider->enabled());
  EXPECT_EQ(c->spriteRenderer->material, "muteki");
  EXPECT_EQ(c->setSkillManager.get() ? "set" : "", std::string("set"));
  // The star has switched the damage collider off, so falling must end the run by another way than
  // a hit.
  teleport({0.3f, -5.5f, 0.0f}, 1);
  EXPECT_TRUE(c->OnceGameOver);
  EXPECT_FLOAT_EQ(hp->HPnum, 0);
  EXPECT_TRUE(hp->gameOverStarted());
}

TEST_F(HeartsTest, CrushedAfterPointThreeSecondsNotPointTwoFive) {
  // Wedged: the floor below, a ceiling strip of another solid on the head.
  qv::GameObject& ceil = engine.spawn(touchTemplate(tag::Ceil), pos() + glm::vec3(0, 1.3f, 0));
  const glm::vec3 onHead = ceil.transform().position();
  step(0.25f);
  EXPECT_FALSE(c->OnceGameOver);
  // Lifting the strip for one frame breaks the contact. Without a restart the two waits would add
  // up to 0.5 s, well over the 0.3 s limit, and the next check would fail.
  ceil.transform().setPosition(onHead + glm::vec3(0, 2, 0));
  frames(1);  // the count restarts
  EXPECT_FLOAT_EQ(c->delta, 0);
  ceil.transform().setPosition(onHead);
  step(0.25f);
  EXPECT_FALSE(c->OnceGameOver);
  step(0.1f);
  EXPECT_TRUE(c->OnceGameOver);
  EXPECT_FLOAT_EQ(hp->HPnum, 0);
}
