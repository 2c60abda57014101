// The stage-moving events: each one alone through the runner's path, and the
// rules that matter most to a player (push directions, the stage's way back,
// the swing-only push, the typhoon's lift, the fist's wait for the ground).
#include <cmath>
#include <functional>
#include <set>

#include "engine/physics/collider_2d.h"
#include "engine/physics/colliders_2d.h"
#include "engine/present/sprite_renderer.h"
#include "event_fixture.h"
#include "game/events/event_names.h"
#include "game/events/rare_event_manager.h"
#include "game/events/stage/hand.h"
#include "game/events/stage/panch.h"
#include "game/events/stage/push_hand.h"
#include "game/events/stage/stage_fade.h"
#include "game/events/stage/stage_scale.h"
#include "game/events/stage/taihooon.h"
#include "game/events/yellow_wall_manager.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/run_record.h"
#include "game/scenes/run_events.h"

namespace {

namespace st = scenes::stage;

qv::Template announced(const std::string& name) {
  for (const scenes::EventEntry& e : scenes::runEvents())
    if (e.tmpl.name == name) return e.tmpl;
  ADD_FAILURE() << "no event " << name;
  return {};
}

// Every object of an event: its root and everything under it.
std::vector<qv::Ref<qv::GameObject>> family(qv::GameObject& root) {
  std::vector<qv::Ref<qv::GameObject>> out;
  std::function<void(qv::GameObject&)> add = [&](qv::GameObject& o) {
    out.emplace_back(o);
    for (qv::Transform* c : o.transform().children()) add(c->gameObject());
  };
  add(root);
  return out;
}

// What a stage event leaves behind must look like the stage at rest.
void expectStageAtRest(qv::Engine& engine, const std::string& what) {
  qv::GameObject* stage = engine.findWithTag(tag::Stage);
  ASSERT_NE(stage, nullptr);
  const glm::vec3 p = stage->transform().position();
  EXPECT_NEAR(p.x, st::kRestPosition.x, 1e-4) << what;
  EXPECT_NEAR(p.y, st::kRestPosition.y, 1e-4) << what;
  EXPECT_NEAR(stage->transform().localScale().x, st::kRestScaleX, 1e-5) << what;
  EXPECT_NEAR(stage->transform().rotation(), 0, 1e-4) << what;
  for (qv::SpriteRenderer* r : StageFade::pictures(*stage)) EXPECT_EQ(r->alpha(), 1.0f) << what;
  qv::GameObject* cam = engine.findWithTag(tag::MainCamera);
  ASSERT_NE(cam, nullptr);
  EXPECT_NEAR(cam->transform().rotation(), 0, 1e-4) << what;
  EXPECT_NEAR(cam->transform().position().x, 0, 1e-4) << what;
  EXPECT_NEAR(cam->transform().position().y, 0, 1e-4) << what;
  PlayerInformation* info = PlayerInformation::find();
  ASSERT_NE(info, nullptr);
  EXPECT_NEAR(info->BackGround->transform().rotation(), 0, 1e-4) << what;
  EXPECT_FALSE(info->StageMask->activeSelf()) << what;
}

}  // namespace

// --- each announced event alone, as `--event NAME --invulnerable` runs it ----------

class StageEventRunTest : public RunSceneTest {
 protected:
  void runAlone(const std::string& name) {
    RunDebug::reset();
    RunDebug::event = scenes::eventNumber(name);
    RunDebug::invulnerable = true;
    RunDebug::rareAt = 100000;  // no fist in the middle of it
    ASSERT_GE(RunDebug::event, 0) << name;
    ASSERT_TRUE(engine.loadNow(scene::SampleScene));
    calm();  // no arrows: whatever hurts here would be the event's
    RunDebug::reset();
    chara = engine.findWithTag(tag::Player);
    c = chara->getComponent<CharactorController>();
    rb = chara->getComponent<qv::Rigidbody2D>();
  }
  void TearDown() override {
    RunDebug::reset();
    RunSceneTest::TearDown();
  }
};

TEST_F(StageEventRunTest, EachEventStartsHurtsNobodyEndsOnTimeAndLeavesTheStageAtRest) {
  struct Case {
    const char* name;
    std::function<double(qv::GameObject&)> length;  // seconds from spawn to its end
  };
  auto fixed = [](double s) { return [s](qv::GameObject&) { return s; }; };
  const Case cases[] = {
      {"StageChange", fixed(35)},
      {"StageFade", fixed(19)},
      {"StageRotate", fixed(19)},
      {"StageScale", fixed(13.4)},
      {"PushHand", fixed(15)},
      {"Hand",
       [](qv::GameObject& o) {
         const Hand& h = *o.getComponent<Hand>();
         return 2.2 + 13 * h.time + h.speed;
       }},
      {"Taihooon", fixed(22)},
  };
  const std::set<std::string> harmless{qv::GameObject::kUntagged, tag::Ground, tag::Ceil, tag::RightWall,
                                       tag::LeftWall};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    runAlone(k.name);
    auto* hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
    const float hearts = hp->HPnum;
    Event* eve = engine.find("Event")->getComponent<Event>();
    const double loaded = qv::Time::time();
    while (RunRecord::current().events.empty() && qv::Time::time() - loaded < 40) frames(1);
    ASSERT_EQ(RunRecord::current().events.size(), 1u);
    EXPECT_EQ(RunRecord::current().events[0].name, k.name);
    qv::GameObject* root = engine.find(k.name);
    ASSERT_NE(root, nullptr);
    frames(1);  // its creation step
    const double spawned = qv::Time::time();
    const double expected = k.length(*root);
    auto parts = family(*root);
    for (const auto& p : parts)
      for (qv::Collider2D* c : p->getComponents<qv::Collider2D>()) {
        // A stage event shoves, lifts and moves; none of its parts costs a heart.
        EXPECT_TRUE(harmless.count(c->gameObject().tag()))
            << c->gameObject().name() << " " << c->gameObject().tag();
      }
    qv::Ref<qv::GameObject> rootRef(*root);
    while (rootRef && qv::Time::time() - spawned < expected + 2) frames(1);
    EXPECT_FALSE(rootRef);
    EXPECT_NEAR(qv::Time::time() - spawned, expected, 0.1);
    frames(2);
    EXPECT_TRUE(eve->isCount);  // the end flag came and the director counts again
    EXPECT_FALSE(WorldManager::reEvent);
    step(2);  // tweens on shared objects may outlive the event a little
    for (const auto& p : parts) EXPECT_FALSE(p) << "left behind";
    expectStageAtRest(engine, k.name);
    EXPECT_GE(hp->HPnum, hearts);
    EXPECT_FALSE(c->OnceGameOver);
    EXPECT_EQ(RunRecord::current().events.size(), 1u);
  }
}

// --- the rules, with the director busy on an idle probe ----------------------------

class StageEventRuleTest : public EventSceneTest {
 protected:
  void SetUp() override {
    events = {{probeEvent("Idle", 100000), "テスト"}};
    EventSceneTest::SetUp();
    frames(1);
    stage = engine.findWithTag(tag::Stage);
    ASSERT_NE(stage, nullptr);
  }
  qv::GameObject& spawn(const qv::Template& t) {
    qv::GameObject& o = events::spawnEvent(t);
    frames(1);  // its creation step
    return o;
  }
  void runOut(qv::GameObject& o, float limit) {
    qv::Ref<qv::GameObject> r(o);
    for (int i = 0; r && i < static_cast<int>(limit / kDt); ++i) frames(1);
    ASSERT_FALSE(r);
  }
  glm::vec3 stagePos() const { return stage->transform().position(); }
  qv::GameObject* stage = nullptr;
};

TEST_F(StageEventRuleTest, PushHandShovesRightFromTheLeftLeftFromTheRightAndUpFromBelowOnly) {
  std::set<int> seen;
  for (int round = 0; round < 20 && seen.size() < 3; ++round) {
    qv::GameObject& o = spawn(announced("PushHand"));
    PushHand& p = *o.getComponent<PushHand>();
    ASSERT_GE(p.a, 0);
    ASSERT_LE(p.a, 2);
    seen.insert(p.a);
    const size_t k = static_cast<size_t>(p.a);
    EXPECT_NEAR(o.transform().position().x, p.Pos[k].x, 1e-4);
    EXPECT_NEAR(o.transform().position().y, p.Pos[k].y, 1e-4);
    step(p.speed + 0.1f);
    const glm::vec3 s = stagePos();
    switch (p.a) {
      case 0:
        EXPECT_GT(s.x, st::kRestPosition.x + 1);
        break;
      case 1:
        EXPECT_LT(s.x, st::kRestPosition.x - 1);
        break;
      default:
        EXPECT_GT(s.y, st::kRestPosition.y + 0.5f);
        break;
    }
    // Only the drawn axis moves, hand and stage alike.
    if (PushHand::alongY(p.a)) {
      EXPECT_NEAR(s.x, st::kRestPosition.x, 1e-4);
      EXPECT_NEAR(s.y, p.Distance2[k], 1e-3);
      EXPECT_NEAR(o.transform().position().y, p.Distance[k], 1e-3);
    } else {
      EXPECT_NEAR(s.y, st::kRestPosition.y, 1e-4);
      EXPECT_NEAR(s.x, p.Distance2[k], 1e-3);
      EXPECT_NEAR(o.transform().position().x, p.Distance[k], 1e-3);
    }
    EXPECT_GE(pos().y, st::kFloorTop - 0.1f);  // the character rides inside the room
    runOut(o, 16);
    step(0.2f);
    expectStageAtRest(engine, "PushHand " + std::to_string(k));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2}));
}

TEST_F(StageEventRuleTest, AWallBlockRidesWithTheStageSoALiftedFloorNeverCrushesUnderTheLowSlab) {
  auto* wall = engine.find("YellowWallManager")->getComponent<YellowWallManager>();
  auto* hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
  wall->delta = -1e9f;  // no block but this one
  const int low = static_cast<int>(YellowWallManager::Type::LDown);
  const glm::vec2 placed = wall->Positions[static_cast<size_t>(low)];
  bool lifted = false;
  for (int round = 0; round < 20 && !lifted; ++round) {
    wall->place(low);
    qv::GameObject* slab = wall->blockFor(YellowWallManager::Type::LDown);
    teleport({placed.x, st::kFloorTop, 0});  // standing under the slab's middle
    qv::GameObject& o = spawn(announced("PushHand"));
    PushHand& p = *o.getComponent<PushHand>();
    lifted = PushHand::alongY(p.a);
    step(p.speed + 0.1f);
    // Shoved along either axis, the slab keeps its place on the stage, and a
    // block that stands up while the stage is away takes its place there too.
    const glm::vec3 moved = stagePos() - st::kRestPosition;
    for (bool again : {false, true}) {
      if (again) {
        wall->clearBlocks();
        wall->place(low);
        frames(1);
      }
      EXPECT_NEAR(slab->transform().position().x, placed.x + moved.x, 1e-3) << p.a << again;
      EXPECT_NEAR(slab->transform().position().y, placed.y + moved.y, 1e-3) << p.a << again;
    }
    runOut(o, 16);
    step(0.2f);
    EXPECT_FALSE(c->OnceGameOver) << p.a;
    EXPECT_FALSE(hp->gameOverStarted()) << p.a;
    EXPECT_NEAR(slab->transform().position().y, placed.y, 1e-3) << p.a;
    wall->clearBlocks();
  }
  EXPECT_TRUE(lifted);
}

TEST_F(StageEventRuleTest, StageFadeLeavesTheStageFullyOpaqueEvenIfItWasHalfSeenBefore) {
  for (qv::SpriteRenderer* r : StageFade::pictures(*stage)) r->setAlpha(0.4f);
  qv::GameObject& o = spawn(announced("StageFade"));
  step(5);
  const auto pics = StageFade::pictures(*stage);
  ASSERT_GE(pics.size(), 4u);  // floor, ceiling and both walls
  for (qv::SpriteRenderer* r : pics) EXPECT_EQ(r->alpha(), 0.0f);
  runOut(o, 16);
  for (qv::SpriteRenderer* r : pics) EXPECT_EQ(r->alpha(), 1.0f);
}

TEST_F(StageEventRuleTest, StageScaleSqueezesToAQuarterAndReturnsTo042WhateverItWasBefore) {
  stage->transform().setLocalScale({0.3f, 1, 1});
  qv::GameObject& o = spawn(announced("StageScale"));
  step(5);
  EXPECT_NEAR(stage->transform().localScale().x, StageScale::kSqueezedScaleX, 1e-4);
  runOut(o, 10);
  EXPECT_NEAR(stage->transform().localScale().x, st::kRestScaleX, 1e-5);
}

TEST_F(StageEventRuleTest, HandPushesTheCharacterOnlyWhileASwingIsUnderWay) {
  teleport({st::kRestPosition.x, st::kFloorTop, 0});
  qv::GameObject& o = spawn(announced("Hand"));
  Hand& h = *o.getComponent<Hand>();
  float maxRight = 0, maxLeft = 0, lastFree = -1;
  bool growsWithoutSwing = false;
  qv::Ref<qv::GameObject> r(o);
  bool swung = false;
  while (r) {
    const int x = h.x;
    const float before = std::fabs(rb->velocity().x);
    frames(1);
    const float vx = rb->velocity().x;
    if (x == 1) maxRight = std::max(maxRight, vx);
    if (x == -1) maxLeft = std::min(maxLeft, vx);
    if (x != 0) swung = true;
    // With no swing under way (before the first and during the return) nothing drives it.
    if (x == 0 && r && h.x == 0) {
      if (std::fabs(vx) > before + 1e-3f) growsWithoutSwing = true;
      if (swung) lastFree = std::fabs(vx);
    }
  }
  EXPECT_GT(maxRight, 1.0f);
  EXPECT_LT(maxLeft, -1.0f);
  EXPECT_FALSE(growsWithoutSwing);
  EXPECT_GE(lastFree, 0.0f);  // the return was seen
}

TEST_F(StageEventRuleTest, TheTyphoonLiftsTheCharacterOnlyWhileItIsInside) {
  teleport({st::kRestPosition.x, st::kFloorTop, 0});
  qv::GameObject& o = spawn(announced("Taihooon"));
  Taihooon& t = *o.getComponent<Taihooon>();
  qv::AudioSource* gust = t.audioSource.get();
  ASSERT_NE(gust, nullptr);
  EXPECT_TRUE(t.audioSource2->isPlaying());  // its own roar
  // Still on its way in from the left: no sound of entering, no lift.
  while (!t.isChara && o.transform().position().x < -1.5f) {
    frames(1);
    EXPECT_EQ(gust->playCount(), 0);
    EXPECT_LT(rb->velocity().y, 0.5f);
  }
  while (!t.isChara) frames(1);
  EXPECT_EQ(gust->playCount(), 1);
  const float floorY = pos().y;
  step(0.4f);
  EXPECT_GT(pos().y, floorY + 0.2f);  // lifted
  while (t.isChara) frames(1);
  EXPECT_EQ(gust->playCount(), 2);  // and the sound of leaving
  runOut(o, 25);
}

TEST_F(StageEventRuleTest, TheFistIgnoresTheCharacterUntilItRestsOnTheGroundAndThenThrowsIt) {
  ASSERT_FALSE(rareEvents.empty());
  const qv::Template fist = rareEvents.front();  // the one the rare timer drops
  EXPECT_EQ(fist.name, "Panch");
  // The character waits right under it: the fist comes down through it harmlessly.
  teleport({fist.position.x, st::kFloorTop, 0});
  qv::GameObject& o = spawn(fist);
  Panch& p = *o.getComponent<Panch>();
  while (p.isfirst) {
    frames(1);
    EXPECT_LT(rb->velocity().y, 3.0f);
  }
  EXPECT_TRUE(o.compareTag(tag::Ground));
  EXPECT_TRUE(o.transform().children().front()->gameObject().compareTag(tag::Ground));
  step(0.5f);
  EXPECT_TRUE(p.isBack);
  EXPECT_LT(rb->velocity().y, 3.0f);  // a touch that began in the air does not count later either
  // Off to the side, then walk into it: thrown.
  teleport({fist.position.x - 2.5f, st::kFloorTop, 0});
  press(object::RightButton);
  float vy = 0;
  for (int i = 0; i < 120 && !p.isPress; ++i) frames(1);
  release(object::RightButton);
  ASSERT_TRUE(p.isPress);
  for (int i = 0; i < 5; ++i) {
    frames(1);
    vy = std::max(vy, rb->velocity().y);
  }
  EXPECT_GT(vy, 10.0f);
  step(2.4f);
  EXPECT_FALSE(p.isPress);  // a punch lasts 2.3 s
  // Lifted off the ground it waits again: a touch in the air is ignored.
  step(2);
  glm::vec3 at = o.transform().position();
  o.transform().setPosition(at + glm::vec3(0, 0.6f, 0));
  frames(2);
  EXPECT_TRUE(p.isfirst);
  EXPECT_TRUE(p.isPush);
  teleport({at.x, st::kFloorTop, 0}, 1);
  for (int i = 0; i < 60; ++i) {
    frames(1);
    EXPECT_FALSE(p.isPress);
  }
  EXPECT_FALSE(p.isfirst);  // it has come back down
  // It leaves after 50 s and never ends the sequence: the idle probe is still running.
  runOut(o, 50);
  EXPECT_FALSE(eve->isCount);
}

TEST_F(StageEventRuleTest, AFlaggedMemberEndsWithoutTheEndFlag) {
  for (const char* name : {"StageChange", "Hand"}) {
    qv::GameObject* o = events::spawnMember(announced(name), true);
    ASSERT_NE(o, nullptr);
    frames(1);
    runOut(*o, 40);
    frames(2);
    EXPECT_FALSE(eve->isCount) << name;  // the probe still counts as the running event
    expectStageAtRest(engine, name);
  }
}

TEST_F(StageEventRuleTest, TheRisenStepsNeverStandUnderAWallBlock) {
  // A step that lifted the character into a block would crush it: keep every
  // placement of every block clear of both steps by more than half the character.
  auto* wall = engine.find("YellowWallManager")->getComponent<YellowWallManager>();
  qv::GameObject& o = spawn(announced("StageChange"));
  step(4.5f);  // risen
  const float halfChara = c->gameObject().getComponent<qv::BoxCollider2D>()->size().x / 2;
  for (const char* name : {"StagePieceLeft", "StagePieceRight"}) {
    qv::Transform* piece = o.transform().find(name);
    ASSERT_NE(piece, nullptr) << name;
    const float half = piece->gameObject().getComponent<qv::BoxCollider2D>()->size().x / 2;
    const float px = piece->position().x;
    for (int roll = 0; roll < 6; ++roll) {
      qv::GameObject* block = wall->blockFor(static_cast<YellowWallManager::Type>(roll));
      ASSERT_NE(block, nullptr);
      const float bx = wall->Positions[static_cast<size_t>(roll)].x;
      const float bHalf = block->getComponent<qv::BoxCollider2D>()->size().x / 2;
      EXPECT_GT(std::fabs(px - bx) - half - bHalf, halfChara) << name << " placement " << roll;
    }
  }
  runOut(o, 35);
}
