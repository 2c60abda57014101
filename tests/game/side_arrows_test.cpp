// The side-launcher family in its own run mode: launch clock, heights, each
// arrow's flight, the red arrow's re-aims, the yellow arrows' bounces and turns,
// and the side mode's own records.
#include "game/arrows/side/side_arrows.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "engine/core/log.h"
#include "engine/physics/collider_2d.h"
#include "engine/physics/colliders_2d.h"
#include "engine/physics/rigidbody_2d.h"
#include "engine/present/sprite_renderer.h"
#include "engine/store/device_storage.h"
#include "engine/ui/ui_text.h"
#include "game/arrows/arrow_names.h"
#include "game/arrows/arrow_stats.h"
#include "game/arrows/side/side_launcher.h"
#include "game/arrows/side/side_yellow.h"
#include "game/events/event.h"
#include "game/run/hp_manager.h"
#include "game/run/run_booking.h"
#include "game/run/run_mode.h"
#include "game/scenes/side_arrow_templates.h"
#include "game/title/title_names.h"
#include "run_fixture.h"

using scenes::side::Side;

namespace {

// Gives the sprite of the arrow's child named object::Look, or null when it has no such child.
qv::SpriteRenderer* lookOf(qv::GameObject& o) {
  qv::Transform* t = o.transform().find(object::Look);
  return t ? t->gameObject().getComponent<qv::SpriteRenderer>() : nullptr;
}

}  // namespace

/// The side mode's run scene with its own launchers switched off: a test fires what it needs.
class SideSceneTest : public RunSceneTest {
 protected:
  // The base step loads the main run scene first, so its pointers to the character belong to that
  // scene. After the side scene replaces it, all three must be fetched again before a test uses
  // them.
  void SetUp() override {
    RunSceneTest::SetUp();
    ASSERT_TRUE(engine.loadNow(scene::SideScene));
    chara = engine.findWithTag(tag::Player);
    c = chara->getComponent<CharactorController>();
    rb = chara->getComponent<qv::Rigidbody2D>();
    left = engine.findWithTag(tag::ArrowGeneratorLeft)->getComponent<ArrowGeneratorLeft>();
    right = engine.findWithTag(tag::ArrowGeneratorRight)->getComponent<ArrowGeneratorRight>();
    ASSERT_NE(left, nullptr);
    ASSERT_NE(right, nullptr);
  }
  /// The character cannot lose: a game over would stop the clock the tests step by.
  void invulnerable() { engine.findComponent<HPmanager>()->isDebug = true; }
  // Leaves an empty stage: launchers off, other arrow sources off, and the yellow wall removed if
  // there is one. The teleport comes last because it steps three frames, which must already run
  // without launches.
  void quiet() {
    invulnerable();
    left->setEnabled(false);
    right->setEnabled(false);
    calm();
    if (qv::GameObject* w = engine.find("YellowWall")) engine.destroy(w);
    teleport({-6.5f, scenes::stage::kFloorTop, 0});  // out of the arrows' way
  }
  qv::GameObject& fire(const qv::Template& t, glm::vec3 at) {
    qv::GameObject& o = engine.spawn(t, at);
    return o;
  }
  ArrowGeneratorLeft* left = nullptr;
  ArrowGeneratorRight* right = nullptr;
};

TEST_F(SideSceneTest, LaunchesComeOneSecondInThenTwoOrThreeSecondsApartAtWholeHeights) {
  invulnerable();
  calm();
  right->setEnabled(false);
  // Restarts the launch clock by hand, since frames may already have run. The upper span is
  // exclusive: 2 and 4 allow waits of 2 or 3 seconds.
  left->span = 1;  // as built: the first after a second
  left->delta = 0;
  left->spanMin = 2;
  left->spanMax = 4;
  std::vector<double> at;
  std::set<int> heights;
  qv::Ref<qv::GameObject> last;  // a handle: the next arrow may be made where the last one was
  const double t0 = qv::Time::time();
  while (qv::Time::time() - t0 < 40) {
    frames(1);
    // The launcher's go refers to its latest arrow, so a launch shows as a change of object.
    // Nothing is recorded while it is empty, that is, when the arrow has gone before the next
    // launch.
    if (qv::GameObject* g = left->go.get(); g && g != last.get()) {
      last.reset(g);
      at.push_back(qv::Time::time() - t0);
      heights.insert(left->pxy);
      EXPECT_EQ(static_cast<float>(left->pxy), std::round(static_cast<float>(left->pxy)));
    }
  }
  // With waits of at most 3 seconds, 40 seconds bring about 13 launches even in the slowest draw.
  ASSERT_GT(at.size(), 10u);
  EXPECT_NEAR(at[0], 1.0, 2 * kDt);
  std::set<int> gaps;
  // Rounding to whole seconds absorbs the frame or so by which a launch comes late: a gap of 2.02
  // counts as 2.
  for (size_t i = 1; i < at.size(); ++i) gaps.insert(static_cast<int>(std::lround(at[i] - at[i - 1])));
  EXPECT_EQ(gaps, (std::set<int>{2, 3}));
  for (int h : heights) {
    EXPECT_GE(h, -2);
    EXPECT_LE(h, 3);
  }
}

TEST_F(SideSceneTest, AVolleyDrawsAHeightForEachArrowAndTheSpansAreChecked) {
  quiet();
  std::set<float> ys;
  int count = 0;
  const long before = RunRecord::current().arrowsSpawned;
  left->ArrowLMany(5, 0);
  right->ArrowRMany(5, 0);
  EXPECT_EQ(RunRecord::current().arrowsSpawned - before, 10);
  engine.forEachObject([&](qv::GameObject& o) {
    if (o.name() == "BlackLeft") {
      ++count;
      EXPECT_EQ(o.transform().position().x, left->arrowStartPosX);
      ys.insert(o.transform().position().y);
    }
  });
  EXPECT_EQ(count, 5);
  for (float y : ys) EXPECT_TRUE(y == std::round(y) && y >= -2 && y <= 3) << y;
  ArrowGeneratorLeft bad;
  bad.spanMin = 3;
  bad.spanMax = 3;
  EXPECT_FALSE(bad.validate("ArrowGeneratorLeft"));
}

TEST_F(SideSceneTest, BlackAndGreenArrowsKeepToTheirHeights) {
  quiet();
  // Heights are drawn at random; thirty pairs make it likely that a value outside the allowed set
  // would turn up.
  for (int i = 0; i < 30; ++i) {
    qv::GameObject& b = fire(scenes::side::blackArrow(Side::Left), {left->arrowStartPosX, 1, 0});
    qv::GameObject& g = fire(scenes::side::greenArrow(Side::Left), {left->arrowStartPosX, 3, 0});
    frames(1);
    const float aimY = b.getComponent<BlackLeft>()->aim.y;
    EXPECT_TRUE(aimY == -3 || aimY == -2 || aimY == -1 || aimY == 0) << aimY;
    const float gy = g.transform().position().y;
    EXPECT_NEAR(gy, std::round(gy), 0.2f);  // a leg has barely begun
    EXPECT_GE(std::round(gy), -3);
    EXPECT_LE(std::round(gy), -1);
    EXPECT_NEAR(g.transform().position().x, left->arrowStartPosX, 0.3f);
    // Removed in the same round, so no arrow flies on into the next pair's check.
    engine.destroy(&b);
    engine.destroy(&g);
  }
}

TEST_F(SideSceneTest, BlueArrowsWaitASecondWithTheirLineThenGlideAndEndAtTheAim) {
  quiet();
  qv::GameObject& o = fire(scenes::side::blueArrow(Side::Right), {right->arrowStartPosX, 2, 0});
  // The handle turns dead when the arrow is destroyed, so it can be asked after the glide, when
  // the plain reference no longer may be used.
  qv::Ref<qv::GameObject> arrow(&o);
  frames(1);
  auto* blue = o.getComponent<BlueRight>();
  ASSERT_TRUE(blue->line.alive());
  step(0.9f);
  EXPECT_TRUE(blue->line->activeSelf());
  EXPECT_NEAR(o.transform().position().x, right->arrowStartPosX, 1e-4);
  // Together with the first frame and the 0.9 seconds above, this comes to about 1.1 seconds: the
  // warning second is over and the glide has begun.
  step(0.2f);
  EXPECT_FALSE(blue->line->activeSelf());
  EXPECT_LT(o.transform().position().x, right->arrowStartPosX);
  // For a blue arrow speed serves as the glide's length in seconds. It is read before stepping
  // starts, while the arrow still exists, and the 0.1 seconds already flown give some margin.
  step(blue->speed);
  EXPECT_FALSE(arrow.alive());  // at its aim, out of view past the far wall
}

TEST_F(SideSceneTest, TheRedArrowReAimsThreeTimesASecondApartAndGoesAtTheThird) {
  quiet();
  qv::Template t = scenes::side::redArrow(Side::Left);
  // Keeps the original builder by value, because t.build is replaced next and the new builder
  // still has to call it. The limits are set after it, so they override what it filled in.
  auto build = t.build;
  t.build = [build](qv::GameObject& o) {
    build(o);
    auto* r = o.getComponent<RedLeft>();
    r->homingLimit = 3;
    r->homingtime = 1;
  };
  // Earlier messages must go, as the log counts at the end stand for this arrow's re-aims alone.
  qv::Log::clear();
  qv::GameObject& o = fire(t, {left->arrowStartPosX, 2, 0});
  qv::Ref<qv::GameObject> arrow(&o);
  auto* red = o.getComponent<RedLeft>();
  const float speed = red->speed;  // read now: the arrow goes during the loop
  std::vector<double> reAims;
  int last = 0;
  double goneAt = -1;
  const double t0 = qv::Time::time();
  glm::vec2 lastVel{0};
  while (qv::Time::time() - t0 < 5 && goneAt < 0) {
    if (arrow.alive()) {
      // The character moves: each re-aim turns the arrow toward where it is now.
      teleport({-6.5f + static_cast<float>(reAims.size()) * 3, scenes::stage::kFloorTop, 0}, 0);
      // Sampled before the frame is stepped: the arrow may be destroyed in it, and then its body
      // can no longer be read.
      lastVel = red->rg2d->velocity();
    }
    frames(1);
    if (!arrow.alive()) {
      goneAt = qv::Time::time() - t0;
      break;
    }
    // A changed counter marks a re-aim. The third cannot be seen here, since the arrow is gone
    // after that frame, so the list ends at two entries while the log holds three.
    if (red->homing != last) {
      last = red->homing;
      reAims.push_back(qv::Time::time() - t0);
    }
  }
  ASSERT_EQ(reAims.size(), 2u);  // the third re-aim's frame is the last one
  EXPECT_NEAR(reAims[0], 1, 2 * kDt);
  // The allowance grows with each re-aim, as every wait can end a frame late and the delays add
  // up.
  EXPECT_NEAR(reAims[1], 2, 3 * kDt);
  EXPECT_NEAR(goneAt, 3, 4 * kDt);
  // A re-aim changes the direction only: the last velocity must still have the speed the arrow was
  // built with.
  EXPECT_NEAR(glm::length(lastVel), speed, 1e-3);
  EXPECT_EQ(qv::Log::count("homing"), 3u);
  EXPECT_EQ(qv::Log::count("isHoming"), 3u);
}

TEST(SideYellowTurns, TheBounceTurnFollowsTheTableForEachArrow) {
  YellowArrow top;
  YellowLeft l;
  YellowRight r;
  top.angle = 150;
  l.angle = 100;
  r.angle = 80;
  struct Case {
    const SideYellowArrow* a;
    float s, r, turn;
  };
  // Each arrow is tried with its start height s above, equal to and below the aim height r. For
  // the top arrow at angle 150, 3 to 1 turns by 2 * (90 - 150) = -120, equal heights by 180, and 0
  // to 1 by +120. The left and right arrows measure from 180 and 0 instead, so the left one at 100
  // turns by -160 or +200.
  const Case cases[] = {
      {&top, 3, 1, 2 * (90 - 150.0f)}, {&top, 1, 1, 180}, {&top, 0, 1, -2 * (90 - 150.0f)},
      {&l, 2, 0, -2 * (180 - 100.0f)}, {&l, 2, 2, 180},   {&l, 0, 2, 2 * 100.0f},
      {&r, 2, 0, 2 * (180 - 80.0f)},   {&r, 2, 2, 180},   {&r, 0, 2, -2 * 80.0f},
  };
  for (const Case& k : cases) EXPECT_FLOAT_EQ(k.a->turnFor(k.s, k.r), k.turn) << k.s << " " << k.r;
}

TEST_F(SideSceneTest, AYellowLeftArrowIsThrownBackByTheRightWallTurnsAndPassesOut) {
  quiet();
  // The aim height ranY is drawn for each arrow, so six arrows give different rows of the turn
  // table a chance.
  for (int i = 0; i < 6; ++i) {
    left->pxy = 2;  // the launcher's last height: this arrow's start height
    qv::GameObject& root = fire(scenes::side::yellowArrow(Side::Left), {left->arrowStartPosX, 2, 0});
    qv::Ref<qv::GameObject> ya(&root);
    auto* y = root.getComponentInChildren<YellowLeft>();
    frames(1);
    // Read after the first frame, once the arrow has taken its launch rotation, so that only the
    // bounce's turn is measured.
    const float startRot = y->transform().rotation();
    const float expected = y->turnFor(2, static_cast<float>(y->ranY));
    // Steps until the bounce is flagged, for 600 frames or ten seconds at most; an arrow lost on
    // the way fails the next check.
    for (int f = 0; f < 600 && ya.alive() && !y->isReflect; ++f) frames(1);
    ASSERT_TRUE(ya.alive());
    EXPECT_GT(y->transform().position().x, 6);  // at the right wall
    // Past its own wall the collider only reports contacts and no longer blocks, which lets the
    // arrow leave through the left wall.
    EXPECT_TRUE(y->col->isTrigger());
    frames(2);
    EXPECT_LT(y->rg2d->velocity().x, 0);  // thrown back
    float turned = y->transform().rotation() - startRot;
    while (turned > 180.5f) turned -= 360;
    while (turned < -180.5f) turned += 360;
    // Brings the expected turn into -180 to 180, as the loops above do for the measured one: 200
    // becomes 740 mod 360 - 180 = -160. A half turn may come out with either sign, so the
    // comparison treats -180 and 180 as the same.
    const float want = std::fmod(expected + 540.0f, 360.0f) - 180.0f;
    EXPECT_NEAR(std::abs(turned) == 180 ? 180 : turned, std::abs(want) == 180 ? 180 : want, 0.5f)
        << "aim height " << y->ranY;
    const double t0 = qv::Time::time();
    while (ya.alive() && qv::Time::time() - t0 < 8) frames(1);
    EXPECT_FALSE(ya.alive());  // out through the left wall
  }
}

TEST_F(SideSceneTest, AYellowRightArrowThatMeetsSomethingElseFirstNeverTurns) {
  quiet();
  // A solid block in its path, well before the left wall.
  engine.spawn("Block",
               [](qv::GameObject& o) {
                 o.setLayer(qv::layerNamed(layer::Stage));
                 o.addComponent<qv::BoxCollider2D>().setSize({0.5f, 9});
               },
               {2, 0.5f, 0});
  frames(1);
  right->pxy = 1;
  qv::GameObject& root = fire(scenes::side::yellowArrow(Side::Right), {right->arrowStartPosX, 1, 0});
  qv::Ref<qv::GameObject> ya(&root);
  auto* y = root.getComponentInChildren<YellowRight>();
  frames(1);
  const float rot = y->transform().rotation();
  for (int f = 0; f < 600 && ya.alive() && !y->isReflect; ++f) frames(1);
  ASSERT_TRUE(ya.alive());
  EXPECT_FALSE(y->col->isTrigger());  // still solid
  EXPECT_EQ(y->transform().rotation(), rot);
  EXPECT_LT(y->transform().position().x, 3);  // it met the block, not its own wall
  frames(1);
  EXPECT_GT(y->rg2d->velocity().x, 0);  // the block threw it back toward the right wall
  const double t0 = qv::Time::time();
  while (ya.alive() && qv::Time::time() - t0 < 3) {
    frames(1);
    if (ya.alive()) {
      EXPECT_EQ(y->transform().rotation(), rot);
    }
  }
}

TEST_F(SideSceneTest, TouchingTheCharacterRemovesAnyArrowAtOnceInAnyState) {
  quiet();
  const qv::Template all[] = {scenes::side::blackArrow(Side::Left),  scenes::side::blueArrow(Side::Right),
                              scenes::side::greenArrow(Side::Right), scenes::side::redArrow(Side::Left),
                              scenes::side::yellowArrow(Side::Left), scenes::side::yellowArrow(Side::Right)};
  for (const qv::Template& t : all) {
    // Repeated for each kind, so every arrow meets the character at the same spot and at rest,
    // whatever the previous hit did.
    teleport({0.3f, scenes::stage::kFloorTop, 0});
    // Right on the character's body: a blue one still in its warning, the others in flight.
    qv::GameObject& o = fire(t, pos() + glm::vec3(0, 0.65f, 0));
    qv::Ref<qv::GameObject> arrow(&o);
    // The yellow arrows carry their body as a child with an offset of its own. Without zeroing it,
    // the body would not start on the character.
    if (qv::Transform* body = o.transform().find("YellowBody")) body->setLocalPosition({0, 0, 0});
    frames(3);
    EXPECT_FALSE(arrow.alive()) << t.name;
  }
}

TEST_F(SideSceneTest, TheStormBlackensNewSideArrowsForGoodAndSlowedArrowsKeepTheirSlowSpeed) {
  quiet();
  // Set before the arrows are fired, because they take their colour from it as they start; the
  // frame below lets that happen.
  WorldManager::isAllBlack = true;
  qv::GameObject& g = fire(scenes::side::greenArrow(Side::Right), {right->arrowStartPosX, 1, 0});
  qv::GameObject& b = fire(scenes::side::blackArrow(Side::Right), {right->arrowStartPosX, 1, 0});
  frames(1);
  EXPECT_EQ(lookOf(g)->color, glm::vec4(0, 0, 0, 1));
  WorldManager::isAllBlack = false;
  WorldManager::isEnd = true;
  frames(5);
  EXPECT_EQ(lookOf(g)->color, glm::vec4(0, 0, 0, 1));  // no way back in this family
  EXPECT_EQ(lookOf(b)->color, glm::vec4(1, 1, 1, 1));  // black by its art, never tinted
  // The slow-down is on for the red arrow's first frame only. It must take the slow speed SD then
  // and keep it after the flag is cleared, in its field and in its flight.
  Event::ArrowSD = true;
  qv::GameObject& r = fire(scenes::side::redArrow(Side::Left), {left->arrowStartPosX, 1, 0});
  frames(1);
  Event::ArrowSD = false;
  auto* red = r.getComponent<RedLeft>();
  EXPECT_EQ(red->speed, red->SD);
  step(0.5f);
  EXPECT_NEAR(glm::length(red->rg2d->velocity()), red->SD, 1e-3);
}

TEST_F(SideSceneTest, ACharacterStandingOnTheMovingWallAnywhereOnItsLapIsNeverCrushedAgainstTheCeiling) {
  invulnerable();  // leaving the stage and crushes still end the run
  left->setEnabled(false);
  right->setEnabled(false);
  calm();
  qv::GameObject* wall = engine.find("YellowWall");
  ASSERT_NE(wall, nullptr);
  qv::Transform* block = wall->transform().find("Block");
  ASSERT_NE(block, nullptr);
  const float halfThick = block->gameObject().getComponent<qv::BoxCollider2D>()->size().y / 2;
  // Once a second round the 12-s lap, stand on the block for half a second: the
  // block slides under a figure standing still, so each stand lasts less than that.
  for (int second = 0; second < 12 && !c->OnceGameOver; ++second) {
    teleport({block->position().x, block->position().y + halfThick + 0.02f, 0}, 1);
    double onTop = 0;  // seconds standing on the block
    for (int i = 0; i < static_cast<int>(0.5f / kDt); ++i) {
      frames(1);
      if (c->isGround && pos().y > block->position().y) onTop += kDt;
    }
    EXPECT_GT(onTop, 0.35) << "second " << second;  // longer than a crush takes
    step(0.5f);
  }
  EXPECT_FALSE(c->OnceGameOver);
}

TEST_F(SideSceneTest, StandingStillTheSideModeLaunchesSideArrowsAndEndsInGameOver) {
  std::set<std::string> kinds;
  // The character is not protected here, so the run has to end by itself, within 12000 frames or
  // 200 seconds.
  for (int i = 0; i < 200 * 60 && !WorldManager::isGameOver; ++i) {
    frames(1);
    // The casts give both launchers the common base type that the braced list needs. Names are
    // gathered every frame because go is empty once an arrow is gone.
    for (auto* g : {static_cast<SideArrowLauncher*>(left), static_cast<SideArrowLauncher*>(right)})
      if (qv::GameObject* a = g->go.get()) kinds.insert(a->name());
  }
  EXPECT_TRUE(WorldManager::isGameOver);
  EXPECT_GE(kinds.size(), 2u);
  EXPECT_TRUE(RunMode::isSide);
}

TEST_F(SideSceneTest, ASideRunBooksItsOwnRecordsApartFromTheMainRun) {
  qv::SaveStore& store = qv::DeviceStorage::saves();
  // The main run's records are seeded below the side run's 120 points and 90 seconds, so booking
  // into the wrong keys would visibly raise them.
  store.saveFloat(key::BestScore, 50);
  store.saveInt(key::playnum, 4);
  store.saveInt(key::playTime, 20);
  WorldManager::score = 120;
  WorldManager::PlayTime = 90;
  WorldManager::isGameOver = true;
  ASSERT_TRUE(engine.loadNow(scene::StartScene));  // the title books the run
  EXPECT_EQ(store.loadFloat(key::SideBestScore).value_or(0), 120);
  EXPECT_EQ(store.loadInt(key::SidePlaynum).value_or(0), 1);
  EXPECT_EQ(store.loadFloat(key::BestScore).value_or(0), 50);
  EXPECT_EQ(store.loadInt(key::playnum).value_or(0), 4);
  EXPECT_EQ(store.loadInt(key::playTime).value_or(0), 20);
  EXPECT_EQ(store.loadInt(key::TotalMoney).value_or(0), 120);  // paid like any run
  // The title clears the mode, so the next ordinary run is not booked as a side run.
  EXPECT_FALSE(RunMode::isSide);
  frames(2);
  auto* best = engine.find("SideBestText")->getComponent<qv::UIText>();
  EXPECT_EQ(best->text, "ベスト 120");
  // The title's side button starts the side mode through a real tap.
  press(object::SideStartB);
  release(object::SideStartB);
  // The tap only asks for the scene; the change happens while frames are stepped.
  frames(2);
  EXPECT_EQ(engine.activeScene()->name(), std::string(scene::SideScene));
}
