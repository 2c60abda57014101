// The whole-stage events: homing cursors, darkness, flood and doors, each run
// alone the way the runner runs it, and their timings and rules one by one.
#include "game/scenes/field_events.h"

#include <map>
#include <set>

#include "engine/physics/collider_2d.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_events.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "event_fixture.h"
#include "game/events/dubble_event.h"
#include "game/events/event_names.h"
#include "game/events/field/cup.h"
#include "game/events/field/cursor.h"
#include "game/events/field/dark_field.h"
#include "game/events/field/door_manager.h"
#include "game/events/field/generate_obj.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_names.h"
#include "game/run/run_record.h"
#include "game/run/world_manager.h"
#include "game/scenes/run_events.h"

namespace {

namespace st = scenes::stage;

int countNamed(qv::Engine& e, const std::set<std::string>& names) {
  int n = 0;
  e.forEachObject([&](qv::GameObject& o) {
    if (names.count(o.name()) && !o.isDestroying()) ++n;
  });
  return n;
}

// Every collider of an event's objects either hurts (tagged "Damage") or is a
// harmless area the character's own rules read (water).
std::vector<std::string> collidersThatHurtOtherwise(qv::Engine& e, const std::set<std::string>& roots) {
  std::vector<std::string> bad;
  e.forEachObject([&](qv::GameObject& o) {
    const qv::Transform* t = &o.transform();
    while (t->parent()) t = t->parent();
    if (!roots.count(t->gameObject().name())) return;
    for (qv::Collider2D* c : o.getComponents<qv::Collider2D>()) {
      if (o.compareTag(tag::Damage) && c->isTrigger()) continue;
      if (o.compareTag(tag::water) && c->isTrigger()) continue;
      bad.push_back(o.name());
    }
  });
  return bad;
}

/// A scarecrow stand-in, as the decoy behaves: it makes itself the target of
/// aimed hazards and raises the decoy flag while it stands.
class DecoyFixture : public qv::Behaviour {
 public:
  void start() override {
    if (auto* info = PlayerInformation::find()) info->Player = gameObject();
    Event::isKakasi = true;
  }
};

qv::Template decoyFixture(glm::vec3 at) {
  qv::Template t{"KakasiManager", [](qv::GameObject& o) {
                   o.setTag(tag::kakasi);
                   o.addComponent<DecoyFixture>();
                 }};
  t.position = at;
  return t;
}

// The cursor event with other timing values.
qv::Template cursorsEvery(float homingtime, int homingLimit) {
  qv::Template base = scenes::cursorEvent();
  return {base.name, [base, homingtime, homingLimit](qv::GameObject& o) {
            base.build(o);
            auto* c = o.getComponent<Cursor>();
            c->homingtime = homingtime;
            c->homingLimit = homingLimit;
          }};
}

// A trigger tagged "Damage" dropped on the character.
qv::Template hazardTouch() {
  return {"Touch", [](qv::GameObject& o) {
            o.setTag(tag::Damage);
            o.addComponent<qv::Rigidbody2D>().setBodyType(qv::BodyType2D::Kinematic);
            auto& b = o.addComponent<qv::BoxCollider2D>();
            b.setSize({1, 1});
            b.setTrigger(true);
          }};
}

}  // namespace

// --- each event alone, through the runner's path -----------------------------------------

// Seconds a clock of `span` takes with the tests' frame step: it fires in the
// first frame that takes it past the span.
constexpr float kStep = 1.0f / 60.0f;  // the fixture's frame step
double clockSpan(float span) {
  int n = 0;
  for (float d = 0; !(d > span); d += kStep) ++n;
  return n * static_cast<double>(kStep);
}

struct AloneCase {
  const char* name;
  std::set<std::string> own;  // names of the objects it makes
  double endsAt;              // seconds from its spawn to the end flag
  bool hurts;                 // costs hearts of a character standing still
};

class FieldAloneTest : public RunSceneTest {
 protected:
  void TearDown() override {
    RunDebug::reset();  // the switches are process-wide: leave none on for the next test
    RunSceneTest::TearDown();
  }
  void runAlone(const AloneCase& k) {
    SCOPED_TRACE(k.name);
    RunDebug::reset();
    RunDebug::event = scenes::eventNumber(k.name);
    RunDebug::invulnerable = true;  // the runner's --event NAME --invulnerable
    ASSERT_GE(RunDebug::event, 0);
    ASSERT_TRUE(engine.loadNow(scene::SampleScene));
    calm();
    chara = engine.findWithTag(tag::Player);
    auto* eve = engine.find("Event")->getComponent<Event>();
    auto* hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
    qv::GameObject* stage = engine.findWithTag(tag::Stage);
    qv::GameObject* cam = engine.findWithTag(tag::MainCamera);
    const glm::vec3 camAt = cam->transform().position();
    const size_t charaChildren = chara->transform().children().size();

    for (int i = 0; i < 60 * 60 && RunRecord::current().events.empty(); ++i) frames(1);
    ASSERT_FALSE(RunRecord::current().events.empty());
    ASSERT_EQ(RunRecord::current().events[0].name, k.name);
    const double spawnedAt = qv::Time::time();
    int hits = 0;
    float hearts = hp->HPnum;
    double endAt = -1;
    while (qv::Time::time() - spawnedAt < k.endsAt + 1) {
      frames(1);
      if (hp->HPnum < hearts) ++hits;
      hp->HPnum = hearts;  // every hit counts, not only the first three
      if (endAt < 0 && eve->isCount) endAt = qv::Time::time() - spawnedAt;
      EXPECT_TRUE(collidersThatHurtOtherwise(engine, k.own).empty());
    }
    EXPECT_NEAR(endAt, k.endsAt, 3 * kDt);
    EXPECT_EQ(RunRecord::current().events.size(), 1u);  // the next one waits its pause
    if (k.hurts)
      EXPECT_GT(hits, 0);
    else
      EXPECT_EQ(hits, 0);
    step(6);  // cursors in flight and figures on their way leave by their own rules
    EXPECT_EQ(countNamed(engine, k.own), 0);
    EXPECT_EQ(chara->transform().children().size(), charaChildren);
    EXPECT_EQ(stage->transform().position(), st::kRestPosition);
    EXPECT_FLOAT_EQ(stage->transform().localScale().x, st::kRestScaleX);
    EXPECT_FLOAT_EQ(stage->transform().rotation(), 0);
    EXPECT_FALSE(PlayerInformation::find()->StageMask->activeSelf());
    EXPECT_EQ(cam->transform().position(), camAt);
  }
};

TEST_F(FieldAloneTest, EachEventStartsHurtsOnlyByDamageEndsOnTimeAndLeavesTheStageAsItWas) {
  const AloneCase cases[] = {
      // 7 cursors 1.6 s apart, then 3 s.
      {"Cursor", {"Cursor", "Cursol"}, 7 * clockSpan(1.6f) + 3, true},
      {"DarkField", {"DarkField", "Mask", object::LightPatch}, 20, false},
      {"Cup", {"Cup"}, 31, false},
      // The doors' own end: they go back after 10 s and are home 1.2 s later.
      {"DoorManager", {"DoorManager", "GoGoGo"}, 11.2, true},
  };
  for (const AloneCase& k : cases) runAlone(k);
}

// --- cursors ------------------------------------------------------------------------

class FieldEventTest : public CalmRunSceneTest {
 protected:
  void SetUp() override {
    CalmRunSceneTest::SetUp();
    // Hits do not end the run (and freeze its clock) unless a test says so.
    hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
    hp->isDebug = true;
    // The director stays out of it: no event of its own comes in, and the end
    // flag an event raises stays up for the test to read.
    engine.find("Event")->getComponent<Event>()->setEnabled(false);
  }
  /// Steps frames while `more` holds, for at most `limit` game seconds.
  template <class Fn>
  void stepWhile(Fn more, double limit = 60) {
    const double until = qv::Time::time() + limit;
    while (more() && qv::Time::time() < until) {
      const double before = qv::Time::time();
      frames(1);
      ASSERT_GT(qv::Time::time(), before) << "the game clock stands still";
    }
  }
  HPmanager* hp = nullptr;
  qv::GameObject& spawn(const qv::Template& t) { return events::spawnEvent(t); }
  PlayerInformation& info() { return *PlayerInformation::find(); }
  /// Cursors in the scene, oldest first.
  std::vector<Cursor*> cursors() {
    std::vector<Cursor*> out;
    engine.forEachObject([&](qv::GameObject& o) {
      if (auto* c = o.getComponent<Cursor>(); c && !c->isGenerator && !o.isDestroying()) out.push_back(c);
    });
    return out;
  }
};

TEST_F(FieldEventTest, CursorsEverySecondToALimitOfFiveComeSevenTimesAndEndAtEight) {
  qv::Ref<qv::GameObject> root(spawn(cursorsEvery(1, 5)));
  frames(1);
  auto* gen = root->getComponent<Cursor>();
  std::vector<double> at;
  const double t0 = qv::Time::time();
  double endAt = -1;
  int last = 0;
  while (qv::Time::time() - t0 < 10) {
    frames(1);
    if (root && gen->homing != last) {
      last = gen->homing;
      at.push_back(qv::Time::time() - t0);
    }
    if (endAt < 0 && WorldManager::reEvent) endAt = qv::Time::time() - t0;
  }
  ASSERT_EQ(at.size(), 7u);  // two more come during the 3 s wait
  // About 1, 2, ... 7 s (each clock fires in the frame that passes its second), the end 3 s after the fifth.
  const double span = clockSpan(1);
  for (size_t i = 0; i < at.size(); ++i) EXPECT_NEAR(at[i], span * static_cast<double>(i + 1), 2 * kDt) << i;
  EXPECT_NEAR(endAt, 5 * span + 3, 2 * kDt);
  EXPECT_FALSE(root);
}

TEST_F(FieldEventTest, AFlaggedCursorEventEndsSilentlyAndTheDarknessItIsPairedWithEndsThePair) {
  qv::Ref<qv::GameObject> alone(*events::spawnMember(cursorsEvery(1, 2), true));
  step(5.5f);
  EXPECT_FALSE(alone);
  EXPECT_FALSE(WorldManager::reEvent);

  qv::Template pair{"DubbleEvent", [](qv::GameObject& o) {
                      auto& d = o.addComponent<DubbleEvent>();
                      d.isDebug = true;
                      d.debugNum = static_cast<int>(DubbleEvent::dubbleEvents::DarkKursol);
                      d.Dark = scenes::darkFieldEvent();
                      d.Kursol = scenes::cursorEvent();
                    }};
  auto* d = spawn(pair).getComponent<DubbleEvent>();
  const double t0 = qv::Time::time();
  frames(2);
  ASSERT_TRUE(d->go && d->go2);
  const qv::Ref<qv::GameObject> second = d->go2;  // the pair's root goes after its members
  EXPECT_TRUE(d->go->getComponent<Cursor>()->isdubble);
  EXPECT_FALSE(d->go2->getComponent<DarkField>()->isdubble);
  stepWhile([&] {
    EXPECT_FALSE(WorldManager::reEvent);  // the cursors end first, without the flag
    return static_cast<bool>(d->go);
  });
  EXPECT_TRUE(second);
  EXPECT_LT(qv::Time::time() - t0, 19);
  stepWhile([&] { return qv::Time::time() - t0 < 19.95; });
  EXPECT_FALSE(WorldManager::reEvent);
  step(0.15f);
  EXPECT_TRUE(WorldManager::reEvent);
  EXPECT_FALSE(second);
}

TEST_F(FieldEventTest, ACursorFliesAtTheTargetTurnsOnceTremblesASecondAndDashes) {
  struct Case {
    bool decoy;
  };
  for (const Case k : {Case{false}, Case{true}}) {
    SCOPED_TRACE(k.decoy ? "decoy" : "character");
    teleport({3.3f, st::kFloorTop, 0});
    qv::Ref<qv::GameObject> decoy;
    if (k.decoy) {
      decoy = engine.spawn(decoyFixture({-2, -1, 0}), {-2, -1, 0});
      frames(1);
      ASSERT_TRUE(Event::isKakasi);
    }
    const glm::vec3 target = k.decoy ? decoy->transform().position() : pos();
    qv::Ref<qv::GameObject> gen(spawn(scenes::cursorEvent()));
    qv::Template cursol = gen->getComponent<Cursor>()->CursolPrefab;
    engine.destroy(gen.get());
    qv::GameObject& go = engine.spawn(cursol, {-9, 4.9f, 0});
    frames(1);
    const double bornAt = qv::Time::time() - kDt;
    auto* c = go.getComponent<Cursor>();
    const glm::vec2 d0 = glm::normalize(glm::vec2(target) - glm::vec2(-9, 4.9f));
    EXPECT_LT(glm::length(c->rg2d->velocity() - c->speed * d0), 1e-3f);
    EXPECT_NEAR(c->transform().rotation(), glm::degrees(std::atan2(d0.y, d0.x)) - 90, 1e-2);
    EXPECT_LT(glm::length(glm::vec2(c->aim) - glm::vec2(target)), 1e-3f);
    // The target moves; the turn after homingtime takes its new place.
    const glm::vec3 moved = target + glm::vec3(1.5f, 0, 0);
    if (k.decoy)
      decoy->transform().setPosition(moved);
    else
      teleport(moved, 1);
    qv::Ref<Cursor> ref(*c);
    while (c->homing == 0 && qv::Time::time() - bornAt < 3) frames(1);
    ASSERT_EQ(c->homing, 1);
    EXPECT_NEAR(qv::Time::time() - bornAt, c->homingtime, 3 * kDt);
    const glm::vec3 turnedAt = go.transform().position();
    const glm::vec2 d1 = glm::normalize(glm::vec2(moved) - glm::vec2(turnedAt));
    EXPECT_LT(glm::length(c->heading() - d1), 1e-3f);
    step(0.5f);  // trembling about its place
    EXPECT_LT(glm::length(go.transform().position() - turnedAt), 0.25f);
    EXPECT_FALSE(c->dashing());
    step(0.55f);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(c->dashing());
    EXPECT_LT(glm::length(c->rg2d->velocity() - c->FullSpeed * c->heading()), 1e-3f);
    EXPECT_EQ(c->audioSource->playCount(), 1);
    // It leaves the box of +-10 units long before a second turn could come.
    while (ref && qv::Time::time() - bornAt < 8) {
      EXPECT_EQ(ref->homing, 1);
      frames(1);
    }
    EXPECT_FALSE(ref);
    if (decoy) {
      engine.destroy(decoy.get());
      info().Player = info().NowPlayer;
      Event::isKakasi = false;
    }
    EXPECT_TRUE(cursors().empty());
  }
}

// --- darkness -----------------------------------------------------------------------

TEST_F(FieldEventTest, TheLightPatchStaysCentredOnTheCharacterForTwentySecondsWhereverItGoes) {
  qv::Ref<qv::GameObject> root(spawn(scenes::darkFieldEvent()));
  frames(1);
  auto* d = root->getComponent<DarkField>();
  qv::GameObject* patch = engine.find(object::LightPatch);
  ASSERT_NE(patch, nullptr);
  EXPECT_EQ(d->mask->transform().parent(), &chara->transform());
  qv::GameObject* body = engine.find(object::CharaBody);
  const char* moves[] = {"RightButton", "JumpButton", "LeftButton", nullptr};
  float maxOff = 0, maxMove = 0;
  const glm::vec3 from = pos();
  for (int frame = 0; frame < static_cast<int>(19.9f / kDt); ++frame) {
    if (frame % 180 == 0) {
      for (const char* m : moves)
        if (m) release(m);
      if (const char* m = moves[(frame / 180) % 4]) press(m);
    }
    frames(1);
    ASSERT_TRUE(patch->activeInHierarchy()) << frame;
    ASSERT_TRUE(d->BlackField->activeSelf());
    maxMove = std::max(maxMove, glm::length(pos() - from));
    maxOff = std::max(maxOff,
                      glm::length(glm::vec2(patch->transform().position() - body->transform().position())));
  }
  EXPECT_LT(maxOff, 1e-3f);
  EXPECT_GT(maxMove, 4);  // it did go places
  EXPECT_EQ(d->audioSource->playCount(), 1);
  EXPECT_FALSE(WorldManager::reEvent);
  step(0.15f);
  EXPECT_TRUE(WorldManager::reEvent);
  EXPECT_FALSE(root);
  EXPECT_EQ(countNamed(engine, {"Mask", object::LightPatch}), 0);
}

// --- flood --------------------------------------------------------------------------

TEST_F(FieldEventTest, TheFloodRisesTwiceSinksTwiceDrainsAndRaisesTheFlagAtThirtyOne) {
  qv::Ref<qv::GameObject> root(spawn(scenes::cupEvent()));
  frames(1);
  auto* cup = root->getComponent<Cup>();
  qv::GameObject* water = cup->water.get();
  const double t0 = qv::Time::time() - kDt;
  EXPECT_TRUE(info().StageMask->activeSelf());
  auto until = [&](double t) { stepWhile([&] { return qv::Time::time() - t0 < t; }); };
  struct Mark {
    double at;
    float y;
  };
  const Mark marks[] = {{0.9, -7},  {4.1, -1},  {10.9, -1 - 0.0f}, {11.1, -2},
                        {17.1, -1}, {24.1, -2}, {26.9, -2},        {30.9, -7}};
  for (const Mark& m : marks) {
    until(m.at);
    if (m.at == 10.9) {
      EXPECT_GT(water->transform().position().y, -2) << m.at;  // still on its way down
      continue;
    }
    EXPECT_NEAR(water->transform().position().y, m.y, 0.05) << m.at;
    if (m.at == 4.1) {
      EXPECT_TRUE(c->isWater);  // the character swims under the rules it has for water
      EXPECT_TRUE(cup->audioSource->isPlaying());
    }
  }
  EXPECT_FALSE(WorldManager::reEvent);
  until(31.05);
  EXPECT_TRUE(WorldManager::reEvent);
  EXPECT_FALSE(cup->audioSource->isPlaying());
  EXPECT_FALSE(info().StageMask->activeSelf());
  EXPECT_FALSE(c->isWater);
  WorldManager::reEvent = false;
  until(32.4);
  EXPECT_TRUE(root);
  until(32.55);
  EXPECT_FALSE(root);
  EXPECT_FALSE(WorldManager::reEvent);  // once
}

TEST_F(FieldEventTest, GameOverDuringTheFloodStopsTheWaterSoundExactlyOnce) {
  std::map<const qv::AudioSource*, int> stops;
  qv::AudioEvents::setListener([&](const qv::AudioEvent& e) {
    if (e.kind == qv::AudioEvent::Stop) ++stops[e.source];
  });
  qv::Ref<qv::GameObject> root(spawn(scenes::cupEvent()));
  frames(1);
  auto* cup = root->getComponent<Cup>();
  step(6);
  ASSERT_TRUE(cup->audioSource->isPlaying());
  hp->isDebug = false;
  hp->HPnum = 1;
  engine.spawn(hazardTouch(), pos() + glm::vec3(0, 0.7f, 0));
  for (int i = 0; i < 60 * 10 && !WorldManager::isGameOver; ++i) frames(1);
  ASSERT_TRUE(WorldManager::isGameOver);
  frames(2);
  EXPECT_TRUE(cup->c);
  EXPECT_EQ(stops[cup->audioSource.get()], 1);
  step(40);  // frozen: the flood never reaches its own stop
  EXPECT_EQ(stops[cup->audioSource.get()], 1);
  qv::AudioEvents::setListener({});
}

// --- doors --------------------------------------------------------------------------

TEST_F(FieldEventTest, TheDoorsSlideInTenFiguresAlternateHalfASecondApartAndTheDoorsGoBack) {
  qv::Ref<qv::GameObject> root(spawn(scenes::doorEvent()));
  frames(1);
  auto* m = root->getComponent<DoorManager>();
  const double t0 = qv::Time::time() - kDt;
  struct Seen {
    double at;
    float x;
  };
  std::vector<Seen> seen;
  std::vector<qv::Ref<qv::GameObject>> known;  // live handles: a gone figure's memory may be reused
  stepWhile([&] {
    engine.forEachObject([&](qv::GameObject& o) {
      if (o.name() != "GoGoGo") return;
      for (const auto& k : known)
        if (k.get() == &o) return;
      known.emplace_back(o);
      seen.push_back({qv::Time::time() - t0, o.transform().position().x});
    });
    if (qv::Time::time() - t0 > 1.25) {
      EXPECT_NEAR(m->husumaL->transform().position().x, -4.6f, 1e-3);
      EXPECT_NEAR(m->husumaR->transform().position().x, 5, 1e-3);
    }
    return qv::Time::time() - t0 < 6;
  });
  ASSERT_EQ(seen.size(), 10u);
  for (size_t i = 0; i < seen.size(); ++i) {
    EXPECT_NEAR(seen[i].at, 0.5 * static_cast<double>(i + 1), 2 * kDt) << i;
    // Left, right, left, ...: they start at their corner and are on their way at once.
    EXPECT_EQ(seen[i].x < 0, i % 2 == 0) << i;
  }
  stepWhile([&] { return qv::Time::time() - t0 < 11.15; });
  EXPECT_FALSE(WorldManager::reEvent);
  step(0.1f);
  EXPECT_TRUE(WorldManager::reEvent);
  EXPECT_FALSE(root);
  EXPECT_EQ(countNamed(engine, {"GoGoGo"}), 0);
}

TEST_F(FieldEventTest, TheDoorsSlideBackToWhereTheyStoodBeforeTheEnd) {
  qv::Ref<qv::GameObject> root(spawn(scenes::doorEvent()));
  frames(1);
  auto* m = root->getComponent<DoorManager>();
  const float homeL = m->husumaL->transform().position().x, homeR = m->husumaR->transform().position().x;
  step(m->standTime + DoorManager::kSlide - 3 * kDt);
  ASSERT_TRUE(root);
  EXPECT_NEAR(m->husumaL->transform().position().x, homeL, 0.05);
  EXPECT_NEAR(m->husumaR->transform().position().x, homeR, 0.05);
}

// --- GeneObj ------------------------------------------------------------------------

TEST_F(FieldEventTest, GeneObjSpawnsOnlyInAFrameLongerThanItsSpan) {
  qv::GameObject& holder =
      engine.spawn("Spawner", [](qv::GameObject& o) { o.addComponent<GenerateObj>(); }, {2, 1, 0});
  auto* g = holder.getComponent<GenerateObj>();
  const qv::Template needle{"Needle", [](qv::GameObject&) {}};
  struct Case {
    float frame;
    int span;
    bool spawns;
  };
  const Case cases[] = {{kDt, 0, true}, {kDt, 1, false}, {1.0f, 1, false}, {1.5f, 1, true}, {2.5f, 2, true}};
  for (const Case& k : cases) {
    engine.frame(k.frame);
    const int before = countNamed(engine, {"Needle"});
    qv::GameObject* r = g->GeneObj(k.span, needle);
    EXPECT_EQ(r == &holder, k.spawns) << k.frame << " " << k.span;
    EXPECT_EQ(countNamed(engine, {"Needle"}) - before, k.spawns ? 1 : 0) << k.frame << " " << k.span;
  }
}
