// The sky events in the real run scene: each one alone as the runner picks it,
// and the rules the players meet (needle rates, the night's order, the bird
// count's boards and answers, the crows).
#include <algorithm>
#include <set>
#include <string>

#include "engine/physics/collider_2d.h"
#include "engine/physics/physics_world.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/ui_text.h"
#include "game/arrows/arrow_stats.h"
#include "game/events/dubble_event.h"
#include "game/events/event.h"
#include "game/events/event_root.h"
#include "game/events/items/baloon.h"
#include "game/events/items/bonus_item.h"
#include "game/events/items/bonus_score.h"
#include "game/events/sky/bird.h"
#include "game/events/sky/eggs.h"
#include "game/events/sky/kumo.h"
#include "game/events/sky/moon.h"
#include "game/events/sky/sun.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_debug.h"
#include "game/run/run_record.h"
#include "game/scenes/run_events.h"
#include "game/scenes/sky_templates.h"
#include "game/skills/set_skill_manager.h"
#include "run_fixture.h"

namespace {

// Every object the sky templates make, by name: what an event may leave behind.
const std::set<std::string> kSkyObjects{"Sun",          "SunNeedles",   "SunRotate", "SunNeedle",   "Moon",
                                        "ShootingStar", "CloudThunder", "Thunder",   "ThunderBolt", "Kumo",
                                        "Bird",         "BirdOne",      "Eggs",      "Karasu",      "Egg"};

int countNamed(qv::Engine& e, const std::string& name) {
  int n = 0;
  e.forEachObject([&](qv::GameObject& o) {
    if (o.name() == name && !o.isDestroying()) ++n;
  });
  return n;
}

int skyLeft(qv::Engine& e) {
  int n = 0;
  e.forEachObject([&](qv::GameObject& o) {
    if (kSkyObjects.count(o.name()) && !o.isDestroying()) ++n;
  });
  return n;
}

}  // namespace

class SkyEventTest : public RunSceneTest {
 protected:
  void SetUp() override {
    RunSceneTest::SetUp();
    info = PlayerInformation::find();
  }
  void TearDown() override {
    RunDebug::reset();
    RunSceneTest::TearDown();
  }
  /// Reloads the run scene as the runner does for `--event NAME --invulnerable`.
  void loadWithEvent(const std::string& name) {
    RunDebug::reset();
    RunDebug::event = scenes::eventNumber(name);
    RunDebug::invulnerable = true;
    ASSERT_GE(RunDebug::event, 0) << name;
    ASSERT_TRUE(engine.loadNow(scene::SampleScene));
    chara = engine.findWithTag(tag::Player);
    info = PlayerInformation::find();
  }
  /// Spawns a sky template straight into the loaded run scene (arrows quiet).
  qv::GameObject& spawnAlone(const qv::Template& t, uint64_t seed) {
    quiet();
    engine.random().setSeed(seed);
    return events::spawnEvent(t);
  }
  void quiet() {
    calm();
    // Nothing consumes the end flag meanwhile, no other event comes, and the
    // character cannot lose (a game over would stop the clock).
    engine.find("Event")->getComponent<Event>()->setEnabled(false);
    engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>()->isDebug = true;
  }
  /// Steps until the object is gone or `limit` seconds pass; returns the seconds stepped.
  double runUntilGone(qv::GameObject& root, double limit) {
    qv::Ref<qv::GameObject> r(root);
    const double t0 = qv::Time::time();
    for (int i = 0; r && qv::Time::time() - t0 < limit && i < 60 * 120; ++i) frames(1);
    return qv::Time::time() - t0;
  }
  /// Every collider an event object carries can hurt only through "Damage", and
  /// can meet the character's damage body.
  void expectDamageOnly(const std::string& event) {
    auto& w = engine.system<qv::PhysicsWorld>();
    const int zones = qv::layerNamed(layer::PlayerZones);
    engine.forEachObject([&](qv::GameObject& o) {
      if (!kSkyObjects.count(o.name()) || !o.activeInHierarchy()) return;
      for (qv::Collider2D* c : o.getComponents<qv::Collider2D>()) {
        EXPECT_TRUE(o.compareTag(tag::Damage)) << event << ": " << o.name() << " has an untagged collider";
        EXPECT_TRUE(c->isTrigger()) << event << ": " << o.name();
        EXPECT_TRUE(w.layersCollide(o.layer(), zones))
            << event << ": " << o.name() << " never meets the character";
      }
    });
  }
  PlayerInformation* info = nullptr;
};

// Each sky event alone through the runner's path: it is spawned when the
// director picks it, hurts only through "Damage", ends after its length with the
// end flag (the director counts again), and leaves nothing and no darkness behind.
TEST_F(SkyEventTest, EachEventAloneStartsHurtsOnlyThroughDamageEndsOnTimeAndCleansUp) {
  struct Case {
    const char* name;
    double minLength, maxLength;  // seconds from spawn to the end flag
  };
  const Case cases[] = {
      {"Sun", 13.9, 14.3},           // time + speed
      {"Moon", 18.9, 19.3},          // 2 s down, 16 s of stars, 1 s away
      {"CloudThunder", 16.9, 17.3},  // 15 s of thunder, 2 s away
      {"Kumo", 22.9, 23.3},          // 20 s, then 3 s of swelling
      {"Bird", 20.5, 27.0},          // 15 to 24 birds, the choice, the result
      {"Eggs", 13.7, 34.6},          // 6 to 8 crows of 2.3 to 4.3 s
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    loadWithEvent(k.name);
    Event* eve = engine.find("Event")->getComponent<Event>();
    const glm::vec3 stage = engine.findWithTag(tag::Stage)->transform().position();
    // The director picks after its pause, the spawn follows the announcement.
    qv::GameObject* root = nullptr;
    for (int i = 0; i < 60 * 40 && !root; ++i) {
      frames(1);
      root = engine.find(k.name);
    }
    ASSERT_NE(root, nullptr);
    ASSERT_EQ(RunRecord::current().events.size(), 1u);
    EXPECT_EQ(RunRecord::current().events[0].name, k.name);
    EXPECT_NEAR(RunRecord::current().events[0].at, eve->span + 5.5, 0.1);
    qv::Ref<qv::GameObject> r(*root);
    const double t0 = qv::Time::time();
    while (r && qv::Time::time() - t0 < 40) {
      frames(1);
      if (static_cast<int>((qv::Time::time() - t0) * 60) % 30 == 0) expectDamageOnly(k.name);
    }
    const double length = qv::Time::time() - t0;
    EXPECT_GE(length, k.minLength);
    EXPECT_LE(length, k.maxLength);
    frames(2);
    EXPECT_TRUE(eve->isCount) << "the end flag was not raised";
    // Needles, stars, bolts and eggs go by their own rules soon after.
    step(10);
    EXPECT_EQ(skyLeft(engine), 0);
    EXPECT_EQ(engine.findWithTag(tag::Stage)->transform().position(), stage);
    EXPECT_FALSE(info->AllBlackField->activeSelf());
    EXPECT_FALSE(info->CharaMask->activeSelf());
    EXPECT_FLOAT_EQ(info->WhiteBack->getComponent<qv::SpriteRenderer>()->alpha(), 0);
  }
}

TEST_F(SkyEventTest, SleepingAndAngrySunsFireAndSpinAtTheirFacesRatesFromTheFirstSecond) {
  struct Case {
    Sun::SunType face;
    float span, spin;
  };
  const Case cases[] = {{Sun::SunType::angry, 0.4f, 5},
                        {Sun::SunType::sleep, 1.0f, 1},
                        {Sun::SunType::normal, 0.8f, 3},
                        {Sun::SunType::niconico, 0.6f, 4}};
  for (const Case& k : cases) {
    SCOPED_TRACE(static_cast<int>(k.face));
    // The face is drawn at creation: find a seed that draws this one.
    Sun* sun = nullptr;
    for (uint64_t seed = 1; seed < 60 && !sun; ++seed) {
      qv::GameObject& o = spawnAlone(scenes::sky::sun(), seed);
      frames(1);
      Sun* s = o.getComponent<Sun>();
      if (s->sunface == static_cast<int>(k.face))
        sun = s;
      else
        engine.destroy(&o);
    }
    ASSERT_NE(sun, nullptr);
    EXPECT_FLOAT_EQ(sun->span, k.span);
    EXPECT_FLOAT_EQ(sun->rotateSpeed, k.spin);
    qv::AudioSource& needleSound = *sun->audi;
    const int before = needleSound.playCount();
    const double born = qv::Time::time() - kDt;
    // The first needle comes span seconds in, while the sun is still sinking.
    for (int i = 0; needleSound.playCount() == before && i < 120; ++i) frames(1);
    EXPECT_NEAR(qv::Time::time() - born, k.span, 2.5 * kDt);
    EXPECT_GT(sun->transform().position().y, sun->distance + 0.01f);
    EXPECT_GE(countNamed(engine, "SunNeedle"), 1);
    // Ten seconds: one needle per span (plus the frame that passes it).
    const int at = needleSound.playCount();
    const float ring0 = sun->SunNeedles->transform().localRotation();
    step(10);
    const int fired = needleSound.playCount() - at;
    EXPECT_GE(fired, static_cast<int>(10 / (k.span + kDt)));
    EXPECT_LE(fired, static_cast<int>(10 / k.span) + 1);
    // 500 physics steps of 0.02 s.
    EXPECT_NEAR(sun->SunNeedles->transform().localRotation() - ring0, 500 * k.spin, 3 * k.spin);
    runUntilGone(sun->gameObject(), 10);
  }
}

TEST_F(SkyEventTest, ANeedleFliesNoseFirstToTheFloorLineAndGoesOnArrival) {
  qv::GameObject& n = spawnAlone(scenes::sky::sunNeedle(), 3);
  n.transform().setPosition({0.3f, 2.6f, 0});
  frames(1);
  qv::Ref<qv::GameObject> r(n);
  // Its down axis points at the target below.
  const glm::vec3 down = -n.transform().up();
  EXPECT_LT(down.y, -0.5f);
  step(1.9f);
  EXPECT_FALSE(r.alive());
}

TEST_F(SkyEventTest, TheNightBlacksOutAllButTheCharacterAndLiftsInTheGivenOrder) {
  qv::GameObject& m = spawnAlone(scenes::sky::moon(), 1);
  qv::Ref<qv::GameObject> moon(m);
  qv::GameObject& field = *info->AllBlackField;
  qv::GameObject& mask = *info->CharaMask;
  const double t0 = qv::Time::time();
  auto at = [&](double s) {
    while (qv::Time::time() - t0 < s) frames(1);
  };
  at(1.7);
  EXPECT_TRUE(field.activeSelf());
  EXPECT_TRUE(mask.activeSelf());
  EXPECT_NEAR(field.getComponent<qv::SpriteRenderer>()->alpha(), 1, 1e-3);
  // The window rides with the character.
  teleport({-4, scenes::stage::kFloorTop, 0});
  EXPECT_NEAR(mask.transform().position().x, -4, 1e-3);
  EXPECT_GE(countNamed(engine, "ShootingStar"), 1);
  at(17.9);  // 2 s down, then 16 s of night
  EXPECT_TRUE(mask.activeSelf());
  at(18.1);
  EXPECT_FALSE(mask.activeSelf());  // the window goes first, the field fades over the whole view
  EXPECT_TRUE(field.activeSelf());
  at(18.45);
  EXPECT_TRUE(field.activeSelf());
  at(18.6);
  EXPECT_FALSE(field.activeSelf());
  EXPECT_TRUE(moon.alive());
  at(19.1);
  EXPECT_FALSE(moon.alive());
  EXPECT_TRUE(WorldManager::reEvent);
  // No star after the departure began.
  const int stars = countNamed(engine, "ShootingStar");
  step(1.5f);
  EXPECT_LE(countNamed(engine, "ShootingStar"), stars);
}

TEST_F(SkyEventTest, TheBoardsOfferTheCountAroundTheTrueOneAndTheChoiceFollowsTheCharactersX) {
  struct Boards {
    int birds, draw, left, centre, right, answer;
  };
  for (const Boards& k :
       {Boards{15, 2, 13, 14, 15, 1}, Boards{24, 0, 24, 25, 26, -1}, Boards{20, 1, 19, 20, 21, 0}}) {
    const Bird::Boards b = Bird::boardsFor(k.birds, k.draw);
    EXPECT_EQ(b.left, k.left);
    EXPECT_EQ(b.centre, k.centre);
    EXPECT_EQ(b.right, k.right);
    EXPECT_EQ(b.answer, k.answer);
  }
  Bird probe;
  struct Spot {
    float x;
    int choice;
  };
  for (const Spot& s : {Spot{-1.31f, -1}, Spot{-1.3f, 0}, Spot{0.6f, 0}, Spot{2.5f, 0}, Spot{2.51f, 1}})
    EXPECT_EQ(probe.choiceAt(s.x), s.choice) << s.x;
}

// Waits for the boards, stands the character on the board `stand` picks from the
// answer, and keeps it there until the countdown's end; then it moves away.
class BirdAnswerTest : public SkyEventTest {
 protected:
  Bird* play(int (*stand)(int answer), float moveAfterTo) {
    engine.find("baloon")->getComponent<baloon>()->setEnabled(false);  // only the reward's balloons
    qv::GameObject& o = spawnAlone(scenes::sky::bird(), 7);
    Bird* b = o.getComponent<Bird>();
    root = o;
    while (!b->isSet) frames(1);
    EXPECT_GE(b->BirdNum, 15);
    EXPECT_LE(b->BirdNum, 24);
    EXPECT_EQ(countNamed(engine, "BirdOne"), b->BirdNum);
    const float zoneX[] = {-4.5f, 0.6f, 5.4f};
    teleport({zoneX[stand(b->answer) + 1], scenes::stage::kFloorTop, 0});
    std::vector<int> shown{b->countDown};
    while (b->isSet) {
      frames(1);
      if (shown.back() != b->countDown) shown.push_back(b->countDown);
    }
    EXPECT_EQ(shown, (std::vector<int>{5, 4, 3, 2, 1, 0}));
    EXPECT_EQ(b->count->text, "");  // the reveal clears the countdown
    // Moving once the countdown has ended changes nothing.
    teleport({moveAfterTo, scenes::stage::kFloorTop, 0});
    bonusBefore = RunRecord::current().bonusSpawned;
    arrowsBefore = RunRecord::current().arrowsSpawned;
    return b;
  }
  qv::Ref<qv::GameObject> root;
  long bonusBefore = 0, arrowsBefore = 0;
};

TEST_F(BirdAnswerTest, ARightAnswerBringsExactlyFiveBonusBalloonsAndNoVolley) {
  Bird* b = play([](int answer) { return answer; }, -4.5f);
  const int chosen = b->selectNum;
  EXPECT_EQ(chosen, b->answer);
  // Only the chosen board stays up during the reveal.
  frames(2);
  EXPECT_EQ(b->L->activeSelf(), chosen == -1);
  EXPECT_EQ(b->C->activeSelf(), chosen == 0);
  EXPECT_EQ(b->R->activeSelf(), chosen == 1);
  while (root) frames(1);
  EXPECT_EQ(RunRecord::current().bonusSpawned - bonusBefore, 5);
  EXPECT_EQ(countNamed(engine, "Balloon"), 5);
  engine.forEachObject([](qv::GameObject& o) {
    if (auto* item = o.getComponent<BonusItem>()) {
      EXPECT_EQ(bonus_draw::tierOf(item->thisScore), item->scoreNum) << item->thisScore;
    }
  });
  EXPECT_EQ(RunRecord::current().arrowsSpawned - arrowsBefore, 0);
  EXPECT_EQ(countNamed(engine, "BirdOne"), 0);  // the birds go with the event
  EXPECT_TRUE(WorldManager::reEvent);
}

TEST_F(BirdAnswerTest, AWrongAnswerBringsOneVolleyOfFifteenAndNoBalloon) {
  // Left of the answer when it is the centre or the right board, else the right one.
  Bird* b = play([](int answer) { return answer == -1 ? 1 : -1; }, 0.6f);
  EXPECT_NE(b->selectNum, b->answer);
  qv::AudioSource* music = info->setSkillManager->NowAudio.get();
  ASSERT_NE(music, nullptr);
  step(2);
  EXPECT_TRUE(music->isPaused());  // the reveal pauses the run music
  while (root) frames(1);
  EXPECT_EQ(RunRecord::current().arrowsSpawned - arrowsBefore, 15);
  EXPECT_EQ(RunRecord::current().bonusSpawned - bonusBefore, 0);
  EXPECT_FALSE(music->isPaused());
}

TEST_F(SkyEventTest, TamagoCountPlusOneCrowsFlyAndEachDropsAnEggOrAPresentOfThirty) {
  std::set<int> seen;
  for (uint64_t seed = 1; seed < 40 && !(seen.count(5) && seen.count(7)); ++seed) {
    SCOPED_TRACE(seed);
    qv::GameObject& o = spawnAlone(scenes::sky::eggs(), seed);
    Eggs* e = o.getComponent<Eggs>();
    qv::Ref<qv::GameObject> r(o);
    int tamagoCount = 0, crows = 0, drops = 0;
    for (int i = 0; r && i < 60 * 40; ++i) {
      tamagoCount = e->tamagoCount;
      crows = e->crowsFlown();
      drops = e->tamago->playCount();
      frames(1);
      if (!r) break;
      // The drop of this frame, if any: an egg, or a present paying 30.
      if (qv::GameObject* d = e->go.get(); d && d->name() == "Present") {
        auto* b = d->getComponent<BonusItem>();
        EXPECT_EQ(b->thisScore, 30);
        EXPECT_EQ(b->scoreNum, 3);
        EXPECT_NEAR(d->transform().localScale().x, 1.5f, 1e-4);
      }
    }
    ASSERT_FALSE(r.alive());
    EXPECT_GE(tamagoCount, 5);
    EXPECT_LE(tamagoCount, 7);
    EXPECT_EQ(crows, tamagoCount + 1);
    EXPECT_EQ(drops, tamagoCount + 1);  // one drop per crow
    EXPECT_EQ(countNamed(engine, "Karasu"), 0);
    seen.insert(tamagoCount);
    step(6);  // the last egg falls out of the view
  }
  EXPECT_TRUE(seen.count(5) && seen.count(7));
}

TEST_F(SkyEventTest, FlaggedSunKumoAndEggsEndWithoutTheEndFlag) {
  for (const qv::Template& t : {scenes::sky::sun(), scenes::sky::kumo(), scenes::sky::eggs()}) {
    SCOPED_TRACE(t.name);
    quiet();
    WorldManager::reEvent = false;
    qv::GameObject* o = events::spawnMember(t, true);
    ASSERT_NE(o, nullptr);
    EXPECT_LT(runUntilGone(*o, 40), 40);
    EXPECT_FALSE(WorldManager::reEvent);
  }
}

// The cloud-and-birds pair: the cloud is the flagged member, so the bird count
// alone raises the end flag, once, when its result is over.
TEST_F(SkyEventTest, KumobirdEndsWithTheBirdCountAndTheCloudRaisesNoFlag) {
  quiet();
  qv::GameObject& holder = engine.spawn("DubbleEvent", [](qv::GameObject& o) {
    auto& d = o.addComponent<DubbleEvent>();
    d.isDebug = true;
    d.debugNum = static_cast<int>(DubbleEvent::dubbleEvents::Kumobird);
    d.kumo = scenes::sky::kumo();
    d.bird = scenes::sky::bird();
  });
  frames(2);
  DubbleEvent* d = holder.getComponent<DubbleEvent>();
  ASSERT_TRUE(d->go && d->go2);
  Kumo* kumo = d->go->getComponent<Kumo>();
  Bird* bird = d->go2->getComponent<Bird>();
  ASSERT_NE(kumo, nullptr);
  ASSERT_NE(bird, nullptr);
  EXPECT_TRUE(kumo->isdubble);
  EXPECT_FALSE(bird->isdubble);
  qv::Ref<qv::GameObject> cloud(*d->go), count(*d->go2);
  int flags = 0;
  for (int i = 0; (cloud || count) && i < 60 * 40; ++i) {
    WorldManager::reEvent = false;
    frames(1);
    if (WorldManager::reEvent) {
      ++flags;
      EXPECT_FALSE(count.alive() && !count->isDestroying());  // raised by the bird count's end
    }
  }
  EXPECT_FALSE(cloud.alive());
  EXPECT_FALSE(count.alive());
  EXPECT_EQ(flags, 1);
}
