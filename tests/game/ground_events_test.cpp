// The ground family: each event run alone through the runner's path, and the
// rules of bombs, shoe, balls, cars, needles, spiked ball, chase and decoy.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "engine/physics/collider_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/tween/tween_system.h"
#include "game/arrows/arrow_generator.h"
#include "game/arrows/arrow_stats.h"
#include "game/events/event.h"
#include "game/events/event_generator.h"
#include "game/events/event_names.h"
#include "game/events/ground/ball_manager.h"
#include "game/events/ground/bomb_manager.h"
#include "game/events/ground/car_manager.h"
#include "game/events/ground/down_attack.h"
#include "game/events/ground/hari_dama.h"
#include "game/events/ground/kakasi_manager.h"
#include "game/events/ground/kicked_ball.h"
#include "game/events/ground/pakupaku_man.h"
#include "game/events/ground/shoes.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_debug.h"
#include "game/run/run_record.h"
#include "game/scenes/event_families.h"
#include "game/scenes/ground_templates.h"
#include "game/scenes/run_events.h"
#include "game/scenes/run_items.h"
#include "run_fixture.h"

namespace {

// Counts the Damage-tagged contacts that reach the character's damage body.
class DamageProbe : public qv::Behaviour {
 public:
  // The counter is static because every scene load brings a new probe; refresh() sets it to zero
  // before adding the next one.
  static inline int contacts = 0;
  void onTriggerEnter(qv::Collider2D& other) override {
    if (other.gameObject().compareTag(tag::Damage)) ++contacts;
  }
};

// Every object the ground family spawns, by name.
const std::set<std::string> kOwnNames{"BombManager", "Bomb",          "Shoes",        "ballManager",
                                      "Ball",        "CarManager",    "Car",          "DownAttack",
                                      "Needle",      "HariDama",      "Hari",         "PakupakuMan",
                                      "PakuPakuMan", "KakasiManager", object::Kakasi, "FireManager"};

// There are two ways in: loadWithEvent() lets the director spawn the named event on its own clock,
// while loadPlain() switches the director off so that a test spawns what it needs. Both finish in
// refresh(), which looks up the objects of the scene just loaded.
class GroundEventTest : public RunSceneTest {
 protected:
  void TearDown() override {
    // RunDebug is static, so the chosen event and the invulnerability would otherwise carry over
    // into the next test.
    RunDebug::reset();
    RunSceneTest::TearDown();
  }

  /// The run scene as the runner builds it for `--event NAME --invulnerable`.
  void loadWithEvent(const std::string& name) {
    // The reset has to come before the settings below, and those before loadNow(), so that the
    // scene is built with them in place.
    RunDebug::reset();
    RunDebug::event = scenes::eventNumber(name);
    // A negative number means the name is not in the event list. The assert leaves only this
    // helper, not the test that called it.
    ASSERT_GE(RunDebug::event, 0) << name;
    RunDebug::invulnerable = true;
    ASSERT_TRUE(engine.loadNow(scene::SampleScene));
    refresh();
  }
  /// The run scene, plain, for the tests that spawn what they need.
  void loadPlain() {
    RunDebug::reset();
    RunDebug::invulnerable = true;  // a run that ends would freeze the game clock
    ASSERT_TRUE(engine.loadNow(scene::SampleScene));
    refresh();
    calm();
    // Nothing but the test's own objects, and an end flag that stays up for the test to read.
    eve->setEnabled(false);
  }
  // The cached pointers are raw and belong to one scene, so this must run again after every load
  // and before any of them is used.
  void refresh() {
    chara = engine.findWithTag(tag::Player);
    c = chara->getComponent<CharactorController>();
    rb = chara->getComponent<qv::Rigidbody2D>();
    info = PlayerInformation::find();
    eve = engine.find("Event")->getComponent<Event>();
    hp = engine.findWithTag("HPmanage")->getComponent<HPmanager>();
    DamageProbe::contacts = 0;
    engine.find(object::CharaBody)->addComponent<DamageProbe>();
  }
  // Uses the template's own place and rotation; spawnAt() below gives only a place.
  qv::GameObject& spawn(const qv::Template& t) { return engine.spawn(t, t.position, t.rotation); }
  qv::GameObject& spawnAt(const qv::Template& t, glm::vec3 p) { return engine.spawn(t, p); }
  int countNamed(const std::string& n) const {
    int k = 0;
    engine.forEachObject([&](qv::GameObject& o) {
      // An object already marked for destruction is not counted, so the result is right even
      // before the engine has removed it.
      if (o.name() == n && !o.isDestroying()) ++k;
    });
    return k;
  }
  std::vector<qv::GameObject*> named(const std::string& n) const {
    std::vector<qv::GameObject*> out;
    engine.forEachObject([&](qv::GameObject& o) {
      if (o.name() == n && !o.isDestroying()) out.push_back(&o);
    });
    return out;
  }
  int ownObjects() const {
    int k = 0;
    engine.forEachObject([&](qv::GameObject& o) {
      if (kOwnNames.count(o.name()) && !o.isDestroying()) ++k;
    });
    return k;
  }
  /// Steps until `done` holds or `limit` seconds pass; returns the seconds taken.
  template <class Fn>
  double stepUntil(Fn done, double limit) {
    const double t0 = qv::Time::time();
    // The condition is tested before each frame, so one that already holds costs no time. The
    // limit is counted in frames, not read from the clock, so a stopped game clock cannot make
    // this loop endless. Running out of time is not reported: callers check the returned seconds
    // or the state themselves.
    for (int n = 0; !done() && n < static_cast<int>(limit / kDt); ++n) engine.frame(kDt);
    return qv::Time::time() - t0;
  }
  /// The objects called `n` that were not seen before; `seen` keeps them.
  std::vector<qv::GameObject*> fresh(const std::string& n, std::vector<qv::Ref<qv::GameObject>>& seen) const {
    std::vector<qv::GameObject*> out;
    for (qv::GameObject* o : named(n)) {
      const bool known = std::any_of(seen.begin(), seen.end(), [o](const auto& r) { return r.get() == o; });
      if (known) continue;
      // Entries are added and never taken out, so the size of `seen` at the end is the total
      // number of objects that ever appeared, including those long gone.
      seen.emplace_back(*o);
      out.push_back(o);
    }
    return out;
  }
  /// The end flag raised by a spawned event, caught before the director takes it.
  bool endFlag() const { return WorldManager::reEvent; }

  PlayerInformation* info = nullptr;
  Event* eve = nullptr;
  HPmanager* hp = nullptr;
};

// --- each event alone, through the runner's path ------------------------------------------

TEST_F(GroundEventTest, EachEventRunsAloneHurtsOnlyThroughDamageEndsOnTimeAndPutsTheStageBack) {
  struct Case {
    const char* name;
    double lasts;  // seconds from the spawn to the end flag
    double after;  // what outlives the event: seconds until its last object goes
  };
  // The two formulas come to 19 s for CarManager (4 * 3 + 7) and 23.4 s for HariDama: each of four
  // rounds takes 2 * 1.8 + 2 * 1.0 = 5.6 s, which makes 22.4, plus 1.
  const Case cases[] = {
      {"BombManager", 15, 0},  // the last bomb drops 9.5 s in and is gone 2.4 s after landing
      {"Shoes", 7.5, 0},
      {"ballManager", 23, 0},
      {"CarManager", 4 * 3 + 7, 0},
      {"DownAttack", 13.8, 0},
      {"HariDama", 4 * (2 * 1.8 + 2 * 1.0) + 1.0, 0},
      {"PakupakuMan", 16, 0},  // the character stands between the walls: the chase ends at once
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // Each case gets a newly loaded scene, so one event's leftovers cannot show up in the next
    // one's checks.
    loadWithEvent(k.name);
    calm();
    qv::GameObject* cam = engine.findWithTag(tag::MainCamera);
    qv::GameObject* stage = engine.findWithTag(tag::Stage);
    // These are copies taken before the event exists; the end of the loop compares the live
    // positions with them exactly.
    const glm::vec3 camAt = cam->transform().position();
    const glm::vec3 backAt = info->BackGround->transform().position();
    const glm::vec3 stageAt = stage->transform().position();
    // Recorded after calm(), so the last check asks for the state the launchers had here, not for
    // a fixed on or off.
    std::map<ArrowGenerator*, bool> launchers;
    for (auto* g : {&info->TopGenerator, &info->RightGenerator, &info->LeftGenerator})
      launchers[g->get()] = g->get()->enabled();

    // It starts: the director spawns it 30.5 s in.
    stepUntil([] { return !RunRecord::current().events.empty(); }, 40);
    // If nothing was spawned within the 40 s, the test stops here, before events[0] is read from
    // an empty list.
    ASSERT_EQ(RunRecord::current().events.size(), 1u);
    EXPECT_EQ(RunRecord::current().events[0].name, k.name);
    const double spawned = qv::Time::time();
    frames(2);
    // Without this, the later check for zero objects would also pass for an event that never put
    // anything on the stage.
    EXPECT_GT(ownObjects(), 0);

    // It ends when its steps say: the director restarts its pause clock.
    const double took = stepUntil([&] { return eve->isCount; }, 60);
    // Measured from `spawned` because two frames had already run before the wait began; `took` is
    // only printed when the check fails.
    EXPECT_NEAR(qv::Time::time() - spawned, k.lasts, 0.1) << took;
    step(3);
    EXPECT_EQ(ownObjects(), 0);

    // Hearts go only through "Damage" contacts.
    const int lost = static_cast<int>(hp->MaxHpNum - hp->HPnum);
    // At most, not equal: a contact need not cost a heart, for example when it falls inside the
    // no-damage window of an earlier hit.
    EXPECT_LE(lost, DamageProbe::contacts);

    // The stage is back as it was.
    EXPECT_EQ(stage->transform().position(), stageAt);
    EXPECT_EQ(cam->transform().position(), camAt);
    EXPECT_EQ(info->BackGround->transform().position(), backAt);
    EXPECT_TRUE(info->RightWall->activeSelf());
    EXPECT_TRUE(info->LeftWall->activeSelf());
    EXPECT_FALSE(info->ExLoad->activeSelf());
    EXPECT_FALSE(info->StageMask->activeSelf());
    // Player is what the events aim at and NowPlayer is the character; they differ while a decoy
    // stands.
    EXPECT_EQ(info->Player.get(), info->NowPlayer.get());
    for (auto [g, on] : launchers) EXPECT_EQ(g->enabled(), on);
  }
}

TEST_F(GroundEventTest, EveryGroundEventIsListedWithAShortTitleAndTheDoubleEventGetsBallAndBomb) {
  const auto events = scenes::runEvents();
  for (const char* n :
       {"BombManager", "Shoes", "ballManager", "CarManager", "DownAttack", "HariDama", "PakupakuMan"}) {
    const int k = scenes::eventNumber(n);
    // Guards the cast below: a negative number turned into size_t would index far outside the
    // list.
    ASSERT_GE(k, 0) << n;
    const auto letters = Event::letters(events[static_cast<size_t>(k)].title);
    EXPECT_GE(letters.size(), 1u) << n;
    EXPECT_LE(letters.size(), static_cast<size_t>(scenes::kLetterSlots)) << n;
  }
  scenes::EventFamilies f;
  scenes::addGroundEvents(f);
  // These two templates belong to the double event, so they are checked by name apart from the
  // single events above.
  EXPECT_EQ(f.dubble.Ball.name, "ballManager");
  EXPECT_EQ(f.dubble.Bomb.name, "BombManager");
}

// --- bombs ----------------------------------------------------------------------------------

TEST_F(GroundEventTest, BombEventsDropSixBombsAtSixPlacesOfTheirOwnLists) {
  loadPlain();
  struct Case {
    std::vector<float> places;
    int events;
  };
  // The first list has exactly six places, so the whole set of drops is known in advance. The
  // second runs two events at once with eight places each: 12 bombs in all, and 8 - 6 = 2 places
  // left in each list.
  const Case cases[] = {{{-6, -4, -2, 0, 2, 4}, 1}, {{-6, -4, -2, 0, 2, 4, 6, 7}, 2}};
  for (const Case& k : cases) {
    std::vector<BombManager*> managers;
    for (int e = 0; e < k.events; ++e) {
      auto* m = spawn(scenes::bombEvent()).getComponent<BombManager>();
      // The list is replaced before the first frame, so before any drop. Each manager works on its
      // own copy, so two events may strike the same place while one event cannot.
      m->BombPosX = k.places;
      managers.push_back(m);
    }
    std::vector<float> xs;
    std::vector<qv::Ref<qv::GameObject>> seen;
    std::vector<double> dropTimes;
    const double t0 = qv::Time::time();
    // Ten seconds are enough for the last drop, which comes at 2 + 1.5 * 5 = 9.5 s.
    for (int n = 0; n < static_cast<int>(10 / kDt); ++n) {
      engine.frame(kDt);
      for (qv::GameObject* b : fresh("Bomb", seen)) {
        xs.push_back(b->transform().position().x);
        dropTimes.push_back(qv::Time::time() - t0);
      }
    }
    ASSERT_EQ(xs.size(), static_cast<size_t>(6 * k.events));
    // Each event struck six different places off its own list.
    for (BombManager* m : managers) EXPECT_EQ(m->BombPosX.size(), k.places.size() - 6);
    if (k.events == 1) {
      std::vector<float> sorted = xs;
      std::sort(sorted.begin(), sorted.end());
      EXPECT_EQ(sorted, k.places);  // six entries: every place once
      for (size_t d = 0; d < dropTimes.size(); ++d) EXPECT_NEAR(dropTimes[d], 2 + 1.5 * d, 0.05);
    }
    // The event ends 15 s after it starts.
    const double end = stepUntil([this] { return endFlag(); }, 10);
    EXPECT_NEAR(qv::Time::time() - t0, 15, 0.05) << end;
    // The flag is shared static state and the director that would take it is off, so it is lowered
    // by hand or the next case would find it already up.
    WorldManager::reEvent = false;
    step(3);
  }
}

TEST_F(GroundEventTest, ABombBurstsOneSecondAfterLandingHurtsForFourTenthsAndGoes) {
  loadPlain();
  auto* m = spawn(scenes::bombEvent()).getComponent<BombManager>();
  // The event is only borrowed for its bomb template. The copy has to be made before the event is
  // destroyed, and the event has to go so that it drops no bombs of its own.
  const qv::Template bomb = m->Bomb;
  engine.destroy(&m->gameObject());
  // The second one lands on the first, which is still resting there.
  struct Track {
    const char* what;
    glm::vec3 at;
    BombManager* b = nullptr;
    qv::Ref<qv::GameObject> ref;
    // -1 means not seen yet; each time is written once, on the first frame that shows the change.
    double landed = -1, on = -1, off = -1, gone = -1;
  };
  Track tracks[2];
  tracks[0].what = "on the floor";
  tracks[0].at = {-3, -2.7f, 0};
  tracks[1].what = "on a resting bomb";
  tracks[1].at = {-3, 0.5f, 0};
  for (Track& t : tracks) {
    qv::GameObject& o = spawnAt(bomb, t.at);
    t.b = o.getComponent<BombManager>();
    t.ref = o;
  }
  for (int n = 0; n < 360; ++n) {
    engine.frame(kDt);
    const double now = qv::Time::time();
    for (Track& t : tracks) {
      if (t.gone >= 0) continue;
      // This test must come before any use of t.b, which is a raw pointer and is not valid once
      // the bomb has gone.
      if (!t.ref || t.ref->isDestroying()) {
        t.gone = now;
        continue;
      }
      if (t.b->once && t.landed < 0) {
        t.landed = now;
        // The start height picks the limit: the bomb from -2.7 must stop above -3.2, the one from
        // 0.5 above -2.2. The second limit is a full unit higher, which only a bomb resting on the
        // other one can meet.
        EXPECT_GT(t.ref->transform().position().y, t.at.y < 0 ? -3.2 : -2.2) << t.what;
      }
      const bool live = t.b->DamageCol->enabled();
      if (live && t.on < 0) t.on = now;
      if (!live && t.on >= 0 && t.off < 0) t.off = now;
    }
  }
  for (const Track& t : tracks) {
    SCOPED_TRACE(t.what);
    ASSERT_GE(t.landed, 0);
    EXPECT_NEAR(t.on - t.landed, 1.0, 0.03);
    EXPECT_NEAR(t.off - t.on, 0.4, 0.03);
    // The burst is live from 1.0 to 1.4 s after landing, so the object stays for one more harmless
    // second before it goes.
    EXPECT_NEAR(t.gone - t.landed, 2.4, 0.05);
  }
}

// --- the shoe -----------------------------------------------------------------------------

TEST_F(GroundEventTest, TheShoeStompsEveryOneAndAHalfSecondsShakingOnlyWhenUnflagged) {
  loadPlain();
  qv::GameObject* cam = engine.findWithTag(tag::MainCamera);
  struct Case {
    const char* what;
    bool flagged, isBall;
    int stomps;
    bool shakes, flag;
  };
  // The two switches act differently. A flagged shoe still stomps but leaves the camera and the
  // end flag alone; a ball shoe does not stomp at all, yet raises the flag.
  const Case cases[] = {
      {"alone", false, false, 4, true, true},
      {"a flagged member", true, false, 4, false, false},
      {"a ball shoe", false, true, 0, false, true},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    // The case before may have raised the flag, and the flagged shoe could then seem to have
    // raised it itself.
    WorldManager::reEvent = false;
    qv::GameObject& o = spawn(scenes::shoesEvent());
    auto* s = o.getComponent<Shoes>();
    s->isdubble = k.flagged;
    s->isBall = k.isBall;
    const qv::Ref<qv::AudioSource> sound = s->audioSource;
    int stomps = 0;
    bool shook = false;
    qv::Ref<qv::GameObject> ref(o);
    const double t0 = qv::Time::time();
    for (int n = 0; ref && !ref->isDestroying() && n < 600; ++n) {
      engine.frame(kDt);
      // The sound goes away with the shoe, so the count is copied on each frame while it still
      // exists and the last value is kept.
      if (sound) stomps = sound->playCount();
      // Once true it stays true: a shake lasts only part of the run, and a single look at the end
      // would miss it.
      shook = shook || qv::TweenSystem::current().isTweening(*cam);
    }
    EXPECT_NEAR(qv::Time::time() - t0, 7.5, 0.05);
    EXPECT_EQ(stomps, k.stomps);
    EXPECT_EQ(shook, k.shakes);
    EXPECT_EQ(endFlag(), k.flag);
    step(1.1f);
  }
}

// --- balls ----------------------------------------------------------------------------------

TEST_F(GroundEventTest, ABallBlinksTwentyTimesFromEighteenSecondsAndGoesAtTwentyAndAHalf) {
  loadPlain();
  qv::GameObject& o = spawn(scenes::ballEvent());
  // Set before the first frame, so that the whole event runs as a member of a double event.
  o.getComponent<ballManager>()->isdubble = true;
  frames(2);
  auto balls = named("Ball");
  ASSERT_EQ(balls.size(), 2u);
  qv::Ref<qv::GameObject> ball(*balls[0]);
  auto* look = ball->getComponent<qv::SpriteRenderer>();
  const double t0 = qv::Time::time() - kDt;  // the balls were spawned a frame ago
  int hides = 0;
  bool shown = true;
  double firstHide = -1, gone = -1;
  for (int n = 0; n < 1500; ++n) {
    engine.frame(kDt);
    // `look` belongs to the ball, so the ball is tested first and the loop ends before a dead
    // renderer can be read.
    if (!ball || ball->isDestroying()) {
      gone = qv::Time::time() - t0;
      break;
    }
    const bool now = look->enabled();
    // Only the change from shown to hidden counts, so a hide lasting several frames is one blink.
    // Twenty of them between 18 and 20.5 s make one about every 0.125 s.
    if (shown && !now) {
      ++hides;
      if (firstHide < 0) firstHide = qv::Time::time() - t0;
    }
    shown = now;
  }
  EXPECT_EQ(hides, 20);
  EXPECT_NEAR(firstHide, 18, 0.05);
  EXPECT_NEAR(gone, 20.5, 0.05);
  // A flagged ball event ends 23 s in without the end flag.
  step(3);
  EXPECT_EQ(countNamed("ballManager"), 0);
  EXPECT_FALSE(endFlag());
}

TEST_F(GroundEventTest, AKickedBallIsCappedOnlyRightAndUpAndTakesOneKick) {
  loadPlain();
  struct Case {
    const char* what;
    glm::vec2 v, expect;
  };
  qv::GameObject& o = spawnAt(scenes::groundBall(), {-4, 1, 0});
  auto* k = o.getComponent<BallManager>();
  auto* body = o.getComponent<qv::Rigidbody2D>();
  frames(3);  // the push at creation has been applied
  // Without gravity the only thing that can change the given speed is the ball's own limit, so the
  // vertical cases can be compared directly.
  body->setGravityScale(0);
  // The caps are read from the ball, so a retuned limit does not break the test. To the left and
  // down, -15 must come through unchanged.
  const Case cases[] = {
      {"fast to the left", {-15, 0}, {-15, 0}},
      {"fast to the right", {15, 0}, {k->velLimitX, 0}},
      {"fast down", {0, -15}, {0, -15}},
      {"fast right and up", {15, 15}, {k->velLimitX, k->velLimitY}},
  };
  for (const Case& c : cases) {
    o.transform().setPosition({-4, 1, 0});
    body->setVelocity(c.v);
    frames(2);
    EXPECT_NEAR(body->velocity().x, c.expect.x, 0.3) << c.what;
    EXPECT_NEAR(body->velocity().y, c.expect.y, 0.3) << c.what;
  }
  // The character's first touch pushes again; the second adds nothing.
  EXPECT_FALSE(k->a);
  for (int touch = 0; touch < 2; ++touch) {
    body->setVelocity({0, 0});
    // The ball is put on the character at rest, so any sideways speed after these frames comes
    // from the touch.
    o.transform().setPosition(chara->transform().position() + glm::vec3(0, 0.6f, 0));
    frames(3);
    const glm::vec2 v = body->velocity();
    if (touch == 0) {
      EXPECT_TRUE(k->a);
      EXPECT_GT(v.x, 1.0f);
    } else {
      EXPECT_NEAR(v.x, 0, 0.1);
    }
    // Taking the ball away ends the contact; without it the second round would only continue the
    // first touch instead of making a new one.
    o.transform().setPosition({-4, 1, 0});
    body->setVelocity({0, 0});
    frames(3);
  }
}

// --- cars ---------------------------------------------------------------------------------

TEST_F(GroundEventTest, ExactlyFourCarsComeEachWhiteGreenBlueOrYellow) {
  loadPlain();
  // Colours are compared exactly, not within a tolerance, so a car's yellow must hold the same
  // float values as 235/255 and 4/255 give here.
  const std::vector<glm::vec4> palette{
      {1, 1, 1, 1}, {0, 1, 0, 1}, {0, 0, 1, 1}, {1, 235.0f / 255, 4.0f / 255, 1}};
  std::map<int, int> colours;
  for (int run = 0; run < 10; ++run) {
    // Lowered for every run, so the check at the end speaks of this run's event and not of the one
    // before.
    WorldManager::reEvent = false;
    qv::GameObject& m =
        spawn(scenes::runEvents()[static_cast<size_t>(scenes::eventNumber("CarManager"))].tmpl);
    qv::Ref<qv::GameObject> ref(m);
    std::vector<qv::Ref<qv::GameObject>> seen;
    for (int n = 0; ref && !ref->isDestroying() && n < 3000; ++n) {
      engine.frame(kDt);
      for (qv::GameObject* car : fresh("Car", seen)) {
        const glm::vec4 col = car->getComponent<qv::SpriteRenderer>()->color;
        const auto at = std::find(palette.begin(), palette.end(), col);
        // A colour outside the palette stops the test here, before it could be counted as a fifth
        // entry.
        ASSERT_NE(at, palette.end());
        ++colours[static_cast<int>(at - palette.begin())];
      }
    }
    EXPECT_EQ(seen.size(), 4u);
    EXPECT_TRUE(endFlag());
    step(1);
  }
  // 40 cars: each colour comes, none takes most of them.
  ASSERT_EQ(colours.size(), 4u);
  // Forty cars in four colours average ten each; the limit of 20 is half of all cars, which leaves
  // wide room for chance.
  for (auto [i, n] : colours) EXPECT_LT(n, 20) << i;
}

// --- needles -------------------------------------------------------------------------------

TEST_F(GroundEventTest, NeedlesRepeatPlacesAndKeepTheStageMaskOnWhileTheyCome) {
  loadPlain();
  qv::GameObject& o = spawn(scenes::runEvents()[static_cast<size_t>(scenes::eventNumber("DownAttack"))].tmpl);
  // Eight needles over two places must repeat whatever is drawn. Bombs, by contrast, strike a
  // place off their list once it is used.
  o.getComponent<DownAttack>()->positionsX = {-2, 2};
  qv::Ref<qv::GameObject> ref(o);
  std::vector<qv::Ref<qv::GameObject>> seen;
  std::vector<float> xs;
  frames(2);
  EXPECT_TRUE(info->StageMask->activeSelf());
  for (int k = 0; ref && !ref->isDestroying() && k < 3000; ++k) {
    engine.frame(kDt);
    for (qv::GameObject* n : fresh("Needle", seen)) xs.push_back(n->transform().position().x);
  }
  ASSERT_EQ(xs.size(), 8u);
  EXPECT_LT(std::set<float>(xs.begin(), xs.end()).size(), xs.size());
  EXPECT_FALSE(info->StageMask->activeSelf());
  EXPECT_TRUE(endFlag());
}

// --- the spiked ball ------------------------------------------------------------------------

TEST_F(GroundEventTest, WithOneSecondLegsTheSpikedBallLastsSeventeenSeconds) {
  loadPlain();
  // The event puts in its own ball, here with one-second legs.
  qv::GameObject& event =
      spawn(scenes::runEvents()[static_cast<size_t>(scenes::eventNumber("HariDama"))].tmpl);
  // A reference, not a copy: the change has to reach the event's own template before the first
  // frame puts the ball in.
  qv::Template& hari = event.getComponent<HariDama>()->Hari;
  // The old build function is copied into the new one and called first, because the component
  // whose times are set here exists only after it has run.
  hari.build = [build = hari.build](qv::GameObject& o) {
    build(o);
    o.getComponent<HariDama>()->time1 = 1;
    o.getComponent<HariDama>()->time2 = 1;
  };
  frames(1);
  EXPECT_EQ(countNamed("HariDama"), 0);
  ASSERT_EQ(countNamed("Hari"), 1);
  const double took = stepUntil([this] { return endFlag(); }, 30);
  // Four rounds of 2 * 1 + 2 * 1 = 4 s make 16, plus 1; with its usual legs the same sum gives
  // 23.4 s.
  EXPECT_NEAR(took, 17, 0.05);
  frames(1);
  EXPECT_EQ(countNamed("Hari"), 0);
}

// --- the chase -------------------------------------------------------------------------------

TEST_F(GroundEventTest, DuringTheChaseNoLauncherFiresAndTheCameraFollowsXOnly) {
  loadPlain();
  // Switched on by hand, so that the chase has something to silence and the last check can see
  // them given back.
  for (auto* g : {&info->TopGenerator, &info->RightGenerator, &info->LeftGenerator}) (*g)->setEnabled(true);
  qv::GameObject* cam = engine.findWithTag(tag::MainCamera);
  const glm::vec3 camAt = cam->transform().position();
  spawn(scenes::runEvents()[static_cast<size_t>(scenes::eventNumber("PakupakuMan"))].tmpl);
  frames(2);
  EXPECT_FALSE(info->RightWall->activeSelf());
  EXPECT_FALSE(info->LeftWall->activeSelf());
  EXPECT_TRUE(info->ExLoad->activeSelf());
  // Taken once the chase is running; the count must be the same some 17 s later.
  const long arrows = RunRecord::current().arrowsSpawned;
  // The character walks off the stage onto the extra floor; the view goes with it.
  press(object::RightButton);
  step(4);
  release(object::RightButton);
  frames(2);
  const glm::vec3 p = pos();
  EXPECT_GT(p.x, 9);
  EXPECT_GT(p.y, scenes::stage::kFloorTop - 0.3f);  // standing on the extra floor
  EXPECT_NEAR(cam->transform().position().x, p.x, 1e-3);
  // The height is compared exactly because it must not be touched at all, while x follows a moving
  // character and gets a small tolerance.
  EXPECT_EQ(cam->transform().position().y, camAt.y);
  EXPECT_NEAR(info->BackGround->transform().position().x, p.x, 1e-3);
  step(13);  // past the chase's 16 s: the character is still outside, so the walls wait
  EXPECT_FALSE(endFlag());
  EXPECT_EQ(RunRecord::current().arrowsSpawned, arrows);
  EXPECT_EQ(countNamed("PakuPakuMan"), 0);
  // Walking back in ends it at once.
  press(object::LeftButton);
  const double back = stepUntil([this] { return endFlag(); }, 6);
  release(object::LeftButton);
  // A wait that ran out would return about 6 s and fail here, so this also proves that the flag
  // came up.
  EXPECT_LT(back, 5);
  EXPECT_TRUE(info->RightWall->activeSelf());
  EXPECT_FALSE(info->ExLoad->activeSelf());
  EXPECT_EQ(cam->transform().position(), camAt);
  for (auto* g : {&info->TopGenerator, &info->RightGenerator, &info->LeftGenerator})
    EXPECT_TRUE((*g)->enabled());
}

TEST_F(GroundEventTest, ACharacterThatStaysOutsideIsSetDownBetweenTheWallsWhenTheChaseEnds) {
  loadPlain();
  spawn(scenes::runEvents()[static_cast<size_t>(scenes::eventNumber("PakupakuMan"))].tmpl);
  frames(2);
  // Read now: the event is gone once it ends.
  const auto* chase = named("PakupakuMan")[0]->getComponent<PakupakuMan>();
  // Copied out now because `chase` points into the event, which is destroyed before these values
  // are used.
  const float lasts = chase->chaseTime + chase->returnTime, maxX = chase->stageMaxX;
  teleport({14, scenes::stage::kFloorTop + 0.1f, 0});
  const double took = stepUntil([this] { return endFlag(); }, 30);
  EXPECT_NEAR(took, lasts, 0.1);
  // The character stood at x = 14, beyond the right side, so it is set down at the right-hand
  // limit.
  EXPECT_NEAR(pos().x, maxX, 1e-3);
  step(1);
  EXPECT_GT(pos().y, scenes::stage::kFloorTop - 0.3f);  // on the stage's floor, not falling
}

// --- the decoy --------------------------------------------------------------------------------

TEST_F(GroundEventTest, DecoysStandAtWholeXFromMinusThreeToFourAndTheFirstToGoHandsTheTargetBack) {
  loadPlain();
  std::set<int> xs;
  // Sixty draws for eight places: if all are equally likely, the chance that one is missing is
  // about 0.3 percent.
  for (int k = 0; k < 60; ++k) {
    qv::GameObject& d = spawn(scenes::kakasiDecoy());
    frames(1);
    const glm::vec3 p = d.transform().position();
    EXPECT_EQ(p.x, std::round(p.x));
    EXPECT_EQ(p.y, -1);
    xs.insert(static_cast<int>(p.x));
    engine.destroy(&d);
    frames(1);
  }
  EXPECT_EQ(xs, (std::set<int>{-3, -2, -1, 0, 1, 2, 3, 4}));
  // The decoys above were destroyed before their time ran out, so the target is put back by hand.
  info->Player = info->NowPlayer;

  qv::GameObject& first = spawn(scenes::kakasiDecoy());
  const int standFor = scenes::kakasiDecoy().build ? first.getComponent<KakasiManager>()->time : 0;
  frames(1);
  EXPECT_EQ(info->Player.get(), &first);
  EXPECT_TRUE(Event::isKakasi);
  // The second decoy starts three seconds after the first, so when the first one's time is up the
  // second still has about three seconds to stand.
  step(3);
  qv::GameObject& second = spawn(scenes::kakasiDecoy());
  qv::Ref<qv::GameObject> secondRef(second);
  frames(1);
  EXPECT_EQ(info->Player.get(), &second);
  // PlayerPos is a stored value; this call renews it from the current target.
  info->PlayerPositionGet();
  EXPECT_EQ(info->PlayerPos, second.transform().position());
  step(static_cast<float>(standFor) - 3);
  // The first one's end gives the character back although the second still stands.
  EXPECT_TRUE(secondRef && !secondRef->isDestroying());
  EXPECT_EQ(info->Player.get(), info->NowPlayer.get());
  EXPECT_FALSE(Event::isKakasi);
  step(3.2f);
  EXPECT_EQ(countNamed(object::Kakasi), 0);
}

TEST_F(GroundEventTest, TheScarecrowItemSpawnsTheDecoy) {
  loadPlain();
  // Held as a Ref because the item disappears when it is taken, and that is what ends the loop
  // below.
  qv::Ref<qv::GameObject> item(spawn(scenes::items::kakasiItem()));
  // The item flies its own way: hold it on the character until it is taken.
  for (int n = 0; item && n < 30; ++n) {
    item->transform().setPosition(chara->transform().position() + glm::vec3(0, 0.6f, 0));
    frames(1);
  }
  frames(1);
  ASSERT_EQ(countNamed(object::Kakasi), 1);
  EXPECT_EQ(info->Player.get(), named(object::Kakasi)[0]);
  EXPECT_TRUE(Event::isKakasi);
}

}  // namespace
