// The director: pause, pick, announcement letters, spawn, end flag, slowed
// arrows, the empty list, and events that cannot run.
#include <cmath>

#include "engine/core/log.h"
#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "event_fixture.h"
#include "game/arrows/level_manager.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"
#include "game/scenes/run_events.h"
#include "game/scenes/run_items.h"

namespace {
glm::vec3 local(const qv::Ref<qv::GameObject>& o) { return o->transform().localPosition(); }
std::string label(const qv::Ref<qv::GameObject>& o) { return o->getComponent<qv::UIText>()->text; }
bool near(glm::vec3 a, glm::vec3 b) { return glm::length(a - b) < 0.5f; }
}  // namespace

TEST_F(EventSceneTest, FirstAnnouncementComesSpanSecondsInAndItsEventFiveAndAHalfLater) {
  const float span = static_cast<float>(eve->span);
  step(span - 0.1f);
  EXPECT_TRUE(eve->isCount);
  while (eve->isCount) frames(1);  // picked: the pause clock stops
  const double pickedAt = now();
  EXPECT_NEAR(pickedAt, span, 2 * kDt);
  step(1.5f);  // letters are flying in
  EXPECT_NE(local(eve->texts[0]), eve->StartPositions[0]);
  step(3.8f);
  EXPECT_TRUE(ProbeEvent::spawnedAt.empty());
  step(0.4f);
  ASSERT_EQ(ProbeEvent::spawnedAt.size(), 1u);
  ASSERT_EQ(RunRecord::current().events.size(), 1u);
  EXPECT_EQ(RunRecord::current().events[0].name, "ProbeA");
  // The spawn comes in the frame the announcement ends or the next one.
  EXPECT_NEAR(RunRecord::current().events[0].at, pickedAt + 5.5, 2.5 * kDt);
}

TEST_F(EventSceneTest, TheEventsEndStartsTheNextPauseAndTheCycleRepeats) {
  step(static_cast<float>(eve->span) + 6 + 3.1f);  // the probe runs 3 s, then raises the flag
  ASSERT_EQ(ProbeEvent::spawnedAt.size(), 1u);
  EXPECT_FALSE(WorldManager::reEvent);  // consumed by the director
  EXPECT_TRUE(eve->isCount);
  step(static_cast<float>(eve->span) + 5.5f);
  ASSERT_EQ(ProbeEvent::spawnedAt.size(), 2u);
  // span after the end, then 5.5 s of announcement.
  EXPECT_NEAR(ProbeEvent::spawnedAt[1] - ProbeEvent::spawnedAt[0], 3 + eve->span + 5.5, 0.1);
}

TEST_F(EventSceneTest, LettersUseTheOffsetForFourAndFiveCharactersAndRestBeyondTheText) {
  struct Case {
    const char* title;
    int n, first;
  };
  const Case cases[] = {{"あいうえ", 4, 2}, {"あいうえお", 5, 1}, {"あい", 2, 0}, {"あいうえおかき", 7, 0}};
  for (int n : {0, 1, 2, 3, 6, 7, 8}) EXPECT_EQ(Event::letterOffset(n), 0) << n;
  EXPECT_EQ(Event::letterOffset(4), 2);
  EXPECT_EQ(Event::letterOffset(5), 1);
  std::vector<scenes::EventEntry> list;
  for (const Case& k : cases) list.push_back({probeEvent("Probe"), k.title});
  reload(list);
  gen->isAllDebug = true;  // each case in turn
  eve->num = 0;
  for (const Case& k : cases) {
    // Wait for the pick, then 2.1 s: the letters have arrived.
    while (eve->isCount) frames(1);
    step(2.1f);
    const auto chars = Event::letters(k.title);
    for (int i = 0; i < static_cast<int>(eve->texts.size()); ++i) {
      const auto& slot = eve->texts[static_cast<size_t>(i)];
      if (i < k.n) {
        EXPECT_EQ(label(slot), chars[static_cast<size_t>(i)]) << k.title << " " << i;
        EXPECT_TRUE(near(local(slot), eve->setPositions[static_cast<size_t>(i + k.first)]))
            << k.title << " " << i;
      } else {
        EXPECT_TRUE(near(local(slot), eve->StartPositions[static_cast<size_t>(i)])) << k.title << " " << i;
      }
    }
    // Slots beyond a text keep the character they showed last.
    if (k.n == 2) {
      EXPECT_EQ(label(eve->texts[4]), "お");
    }
    step(3.5f + 3.2f);  // the rest of the announcement and the probe's run
  }
}

TEST_F(EventSceneTest, AnEmptyTitleMovesNoLetterAndStillSpawnsFiveAndAHalfSecondsAfterThePick) {
  reload({{probeEvent("Quiet"), ""}});
  while (eve->isCount) frames(1);
  const double pickedAt = now();
  for (int i = 0; i < 60 * 5; ++i) {
    frames(1);
    for (size_t k = 0; k < eve->texts.size(); ++k) ASSERT_EQ(local(eve->texts[k]), eve->StartPositions[k]);
  }
  step(0.6f);
  ASSERT_EQ(RunRecord::current().events.size(), 1u);
  EXPECT_NEAR(RunRecord::current().events[0].at, pickedAt + 5.5, 2.5 * kDt);
}

TEST_F(EventSceneTest, AnEndFlagRaisedWhileCountingIsConsumedAtOnceWithoutResettingThePause) {
  step(5);
  const float before = eve->delta;
  auto* lm = eve->levelManager.get();
  ASSERT_NE(lm, nullptr);
  lm->x = -1;
  WorldManager::reEvent = true;
  frames(1);
  EXPECT_FALSE(WorldManager::reEvent);
  EXPECT_NE(lm->x, -1);  // the difficulty was retuned
  EXPECT_GT(eve->delta, before);
  EXPECT_TRUE(eve->isCount);
}

TEST_F(EventSceneTest, TwoTimeItemsTenSecondsApartGiveOneFifteenSecondSpell) {
  // Real time items parked on the character: it takes them by their tag.
  auto take = [&] {
    qv::GameObject& t = engine.spawn(scenes::items::timeItem());
    qv::Ref<qv::GameObject> ref(t);
    for (int i = 0; i < 5 && ref.get(); ++i) {
      t.transform().setPosition(pos() + glm::vec3(0, 0.65f, 0));
      frames(1);
    }
    EXPECT_EQ(ref.get(), nullptr);
  };
  take();
  EXPECT_TRUE(Event::ArrowSD);
  step(10);
  take();  // a second item: the spell is not restarted
  step(4.9f - 5 * kDt);
  EXPECT_TRUE(Event::ArrowSD);
  step(0.2f);
  EXPECT_FALSE(Event::ArrowSD);
  take();  // after the spell: a new 15 s
  step(14.9f - 5 * kDt);
  EXPECT_TRUE(Event::ArrowSD);
  step(0.2f);
  EXPECT_FALSE(Event::ArrowSD);
}

TEST_F(EventSceneTest, TheDebugSwitchesPickOneEventOrWalkThroughAllFromAStart) {
  reload(
      {{probeEvent("P0", 0.1f), "ゼロ"}, {probeEvent("P1", 0.1f), "イチ"}, {probeEvent("P2", 0.1f), "ニ"}});
  gen->isAllDebug = true;
  eve->num = 1;  // the walk from event 1
  for (int i = 0; i < 4; ++i) step(static_cast<float>(eve->span) + 5.7f);
  ASSERT_EQ(RunRecord::current().events.size(), 4u);
  EXPECT_EQ(RunRecord::current().events[0].name, "P1");
  EXPECT_EQ(RunRecord::current().events[1].name, "P2");
  EXPECT_EQ(RunRecord::current().events[2].name, "P0");  // after the last comes the first
  EXPECT_EQ(RunRecord::current().events[3].name, "P1");
  gen->isAllDebug = false;
  gen->isDebug = true;
  gen->debugNum = 2;
  for (int i = 0; i < 3; ++i) step(static_cast<float>(eve->span) + 5.7f);
  for (size_t i = 4; i < RunRecord::current().events.size(); ++i)
    EXPECT_EQ(RunRecord::current().events[i].name, "P2");
}

TEST_F(EventSceneTest, WithNoEventRegisteredTheDirectorLogsOnceAndAnnouncesNothing) {
  reload({});
  EXPECT_EQ(qv::Log::count("EventGenerator: no event registered, the director announces nothing"), 1u);
  step(static_cast<float>(eve->span) * 2 + 10);
  EXPECT_TRUE(RunRecord::current().events.empty());
  for (size_t k = 0; k < eve->texts.size(); ++k) EXPECT_EQ(local(eve->texts[k]), eve->StartPositions[k]);
}

TEST_F(EventSceneTest, AnEventThatCannotRunEndsItselfTheLogSaysWhatWasMissingAndTheDirectorGoesOn) {
  struct Case {
    const char* what;
    qv::Template tmpl;
    bool withoutRegistry;  // the run's registry is out of reach when the event looks it up
    const char* line;
  };
  const auto real = scenes::runEvents();
  const Case cases[] = {
      {"chase without its registry", real[static_cast<size_t>(scenes::eventNumber("PakupakuMan"))].tmpl, true,
       "PakupakuMan: stopped, no PlayerInformation registry"},
      {"a pick with no template", qv::Template{}, false,
       "EventGenerator: stopped, no event template for number 0"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    reload({{k.tmpl, "テスト"}});
    if (k.withoutRegistry) PlayerInformation::find()->gameObject().setTag("Untagged");
    const float cycle = static_cast<float>(eve->span) + 5.7f;
    // Each pick fails, ends at once, and the next pause starts: the run is never stuck.
    for (size_t pick = 1; pick <= 2; ++pick) {
      step(cycle);
      EXPECT_EQ(qv::Log::count(k.line), pick);
      EXPECT_TRUE(eve->isCount);
      EXPECT_FALSE(WorldManager::reEvent);  // taken by the director
    }
    EXPECT_EQ(engine.find("PakupakuMan"), nullptr);
  }
}

TEST_F(EventSceneTest, TheRunSceneCarriesTheRealListAndTheInvulnerableSwitch) {
  RunDebug::invulnerable = true;
  RunDebug::event = 0;
  ASSERT_TRUE(engine.loadNow("SampleScene"));
  auto* g = engine.find("EventGenerator")->getComponent<EventGenerator>();
  const auto real = scenes::runEvents();
  ASSERT_EQ(g->EvePre.size(), real.size());
  EXPECT_TRUE(g->isDebug);
  EXPECT_EQ(g->debugNum, 0);
  for (const auto& e : real)
    EXPECT_LE(Event::letters(e.title).size(), static_cast<size_t>(scenes::kLetterSlots));
  EXPECT_TRUE(engine.findWithTag("HPmanage")->getComponent<HPmanager>()->isDebug);
}

TEST_F(EventSceneTest, LettersFlyingPastTheButtonsLetTapsThrough) {
  qv::Screen::setSize(1920, 1080);
  // Plates are 150 px square, as the drawing layer measures them.
  qv::PointerRouter router([](const qv::GameObject& o) {
    return o.getComponent<qv::UIImage>() ? glm::vec2(150, 150) : glm::vec2(0);
  });
  qv::GameObject* jump = engine.find("JumpButton");
  const glm::vec2 at = qv::RectLayout::rectOf(*jump).centre();
  ASSERT_EQ(router.buttonAt(engine, at), jump->getComponent<qv::UIButton>());
  // A letter on its way in, right over the button.
  qv::GameObject* slot = eve->texts[1].get();
  slot->transform().setLocalPosition({960 - 150, -540 + 150, 0});
  ASSERT_TRUE(qv::RectLayout::rectOf(*slot, {150, 150}).contains(at));
  EXPECT_EQ(router.buttonAt(engine, at), jump->getComponent<qv::UIButton>());
}

TEST_F(EventSceneTest, LettersInFlightOrStandingWhenTheRunEndsLeaveWithTheGameOver) {
  // Seconds after the pick: flying in, standing in their row, flying home.
  for (float into : {1.4f, 3.5f, 5.8f}) {
    SCOPED_TRACE(into);
    reload(events);
    qv::Time::setTimeScale(1);  // the last case's game over froze the clock; the title would thaw it
    while (eve->isCount) frames(1);
    step(into);
    bool shown = false;
    for (size_t k = 0; k < eve->texts.size(); ++k)
      shown = shown || !near(local(eve->texts[k]), eve->StartPositions[k]);
    ASSERT_TRUE(shown);
    auto* hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
    while (hp->HPnum > 0) {
      hp->Damage();
      step(0.6f);  // past the no-damage window
    }
    ASSERT_TRUE(hp->gameOverStarted());
    step(3.5f);  // the clock stands still; the results panel shows 3.3 s of real time in
    ASSERT_TRUE(WorldManager::isGameOver);
    for (size_t k = 0; k < eve->texts.size(); ++k)
      EXPECT_EQ(local(eve->texts[k]), eve->StartPositions[k]) << k;
  }
}
