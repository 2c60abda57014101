// The special moves and abilities in a real run: what each arms, how touches
// aim it, and the latch and budgets they share.
#include "engine/core/engine.h"
#include "engine/physics/collider_2d.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "game/arrows/arrow_names.h"
#include "game/characters/charactor_ball.h"
#include "game/events/event.h"
#include "game/events/event_names.h"
#include "game/run/charactor_values.h"
#include "game/run/hp_manager.h"
#include "game/run/player_information.h"
#include "game/run/world_manager.h"
#include "game/skills/set_abillity_manager.h"
#include "game/skills/skill_numbers.h"
#include "skill_fixture.h"

namespace st = scenes::stage;

namespace {
constexpr float kMidAir = 1.0f;                     // well above the floor, below the ceiling
const glm::vec3 kStand{0.3f, st::kFloorTop, 0.0f};  // where the character starts
}  // namespace

// Runs on the scene that SetUp loads. The touch at the end stays flagged for thirty frames because
// with no move armed there is nothing to take it, which is how a later test also recognises an
// unused touch.
TEST_F(SkillRunTest, NothingEquippedArmsNothingAndTouchesAreOnlyRecorded) {
  // Read before any stepping and compared after five frames, so a value written in those frames
  // would show up as a difference.
  const float speed = c->speed, jump = c->jumpForce, wall = c->WallJumpForce, limit = c->velLimit;
  const int jumps = c->JumpLimit;
  frames(5);
  EXPECT_EQ(skills->skillInForce(), skills::kNoSkill);
  EXPECT_FALSE(skills->warp().isWarp || skills->shield().isBaria || skills->tyakuti().isTyakuti ||
               skills->heri().isHeri || skills->outBall().isOUTBall || skills->sixVectors().isSixVectors);
  EXPECT_FALSE(skills->BariaObj->activeSelf());
  EXPECT_FALSE(skills->zanzou->activeSelf());
  EXPECT_EQ(c->speed, speed);
  EXPECT_EQ(c->jumpForce, jump);
  EXPECT_EQ(c->WallJumpForce, wall);
  EXPECT_EQ(c->velLimit, limit);
  EXPECT_EQ(c->JumpLimit, jumps);
  touch({-3, 1});
  frames(30);
  EXPECT_TRUE(field->isTouch);  // nothing consumes it
  // The position makes a round trip: touch turns the world point into a pixel and the field turns
  // it back into world space, hence the tolerance of 0.02.
  EXPECT_NEAR(field->WorldPosition.x, -3, 0.02);
  EXPECT_NEAR(field->WorldPosition.y, 1, 0.02);
  EXPECT_EQ(field->WorldPosition.z, 0);
  EXPECT_EQ(skills->warps(), 0);
}

TEST_F(SkillRunTest, ATouchOnAButtonPressesTheButtonNotTheStage) {
  qv::GameObject* jump = engine.find(object::JumpButton);
  const glm::vec2 at = qv::RectLayout::rectOf(*jump).centre();
  router.pointerDown(engine, 3, at);
  EXPECT_TRUE(jump->getComponent<qv::UIButton>()->isPressed());
  router.pointerUp(engine, 3, at);
  // Checked after both the press and the release, so neither half of the tap may reach the touch
  // field behind the button.
  EXPECT_FALSE(field->isTouch);
}

TEST_F(SkillRunTest, AbilitiesWriteTheirValuesOnceAndTheUnfinishedOnesNothing) {
  struct Case {
    int ability;
    float velLimit, speed, jumpForce, wallJumpForce;
    int jumpLimit;
  };
  // Plain copies, because reload points c at the controller of the newly loaded scene and the old
  // one can't be asked any more.
  const float limit = c->velLimit, speed = c->speed, jump = c->jumpForce, wall = c->WallJumpForce;
  const int jumps = c->JumpLimit;
  // A row gives all five values, with the untouched ones repeated from the baseline, so an ability
  // that spills into another value fails. speedUp is the one row that changes two: velLimit to 6
  // and speed to 90.
  const Case cases[] = {
      {skills::speedUp, 6, 90, jump, wall, jumps},
      {skills::jumpPower, limit, speed, 700, wall, jumps},
      {skills::WallPower, limit, speed, jump, 30, jumps},
      {skills::Wjump, limit, speed, jump, wall, 1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.ability);
    reload(skills::kNoSkill, k.ability);
    EXPECT_FLOAT_EQ(c->velLimit, k.velLimit);
    EXPECT_FLOAT_EQ(c->speed, k.speed);
    EXPECT_FLOAT_EQ(c->jumpForce, k.jumpForce);
    EXPECT_FLOAT_EQ(c->WallJumpForce, k.wallJumpForce);
    EXPECT_EQ(c->JumpLimit, k.jumpLimit);
    frames(5);  // the controller's own step keeps the raised limit
    EXPECT_FLOAT_EQ(c->velLimit, k.velLimit);
  }
  for (int n = skills::ScoreUp; n <= skills::InforGet; ++n) {
    SCOPED_TRACE(n);
    // Rebuilding with nothing equipped before each number keeps one call's effect from reaching
    // the next. UseSkill is then called directly, so the comparison is against the plain starting
    // values.
    reload(skills::kNoSkill, skills::kNoSkill);
    auto* a = engine.findComponent<SetAbillityManager>();
    a->UseSkill(n);
    EXPECT_FLOAT_EQ(c->velLimit, limit);
    EXPECT_FLOAT_EQ(c->speed, speed);
    EXPECT_FLOAT_EQ(c->jumpForce, jump);
    EXPECT_FLOAT_EQ(c->WallJumpForce, wall);
    EXPECT_EQ(c->JumpLimit, jumps);
  }
}

// A touch sets the field's flag, the next frame starts the warp and turns the character, and the
// end of the warp clears the latch, the flag and the after-image. The cases run in one scene, so
// each warp starts from where the previous one left the character.
TEST_F(SkillRunTest, WarpFacesTheTouchGoesThereInAThirdOfASecondAndLosesTouchesInFlight) {
  reload(skills::Speed, skills::kNoSkill);
  EXPECT_TRUE(skills->zanzou->activeSelf());  // armed: the after-image shows at once
  struct Case {
    glm::vec2 to;
    float facing;
  };
  // The expected facing changes at x = 0: -3 and -0.01 give 1, while 0 and 4 give -1. The pair 0
  // and -0.01 pins the boundary.
  for (const Case& k : {Case{{-3, 1}, 1}, Case{{0, 0}, -1}, Case{{4, -1}, -1}, Case{{-0.01f, 2}, 1}}) {
    SCOPED_TRACE(k.to.x);
    const int before = skills->warps();
    touch(k.to);
    frames(1);
    EXPECT_EQ(chara->transform().localScale().x, k.facing);
    EXPECT_TRUE(c->isWarp);
    EXPECT_TRUE(skills->warp().once);
    touch({6, 3});  // lost: the flag is cleared when the warp ends
    // Just longer than the third of a second the warp takes, so little falling has happened yet.
    // The height is left unchecked because the fall has already begun to change it.
    step(0.35f);
    // At the touch the moment the tween ends (the character falls from there).
    EXPECT_NEAR(pos().x, k.to.x, 0.2);
    EXPECT_EQ(skills->warps(), before + 1);
    EXPECT_FALSE(c->isWarp);
    EXPECT_FALSE(skills->warp().once);
    EXPECT_FALSE(field->isTouch);
    EXPECT_FALSE(skills->zanzou->activeSelf());
    // Long enough for several more warps: a touch that had been kept instead of dropped would
    // raise the count here.
    step(1.5f);
    EXPECT_EQ(skills->warps(), before + 1);
  }
}

TEST_F(SkillRunTest, WarpsToScreenCornersUnderTheFloorAndIntoAWallLandOnTheStage) {
  reload(skills::Speed, skills::kNoSkill);
  HPmanager* hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
  qv::GameObject* room = skills->WarpRoom.get();
  ASSERT_NE(room, nullptr);
  // Pixel coordinates start at 0, so the far corner is one less than the size: with the 1920 by
  // 1080 screen from SetUp, the bottom right is 1919, 1079.
  const float w = static_cast<float>(qv::Screen::width()), h = static_cast<float>(qv::Screen::height());
  const qv::Camera* cam = qv::Camera::main();
  // Both wall and floor pixels are worked out once, with the stage at rest: 0.3 beyond the right
  // half width and 0.5 below the floor top. The second pass reuses the same pixels although the
  // room has moved under them.
  const glm::vec2 wall = cam->worldToScreen({st::kRestPosition.x + st::kHalfWidth + 0.3f, 0.5f, 0.0f});
  const glm::vec2 underFloor = cam->worldToScreen({-2.0f, st::kFloorTop - 0.5f, 0.0f});
  struct Case {
    const char* where;
    glm::vec2 pixel;  // origin top-left
  };
  const Case cases[] = {{"top left", {0, 0}},
                        {"top right", {w - 1, 0}},
                        {"bottom left", {0, h - 1}},
                        {"bottom right", {w - 1, h - 1}},
                        {"under the floor", underFloor},
                        {"in the right wall", wall}};
  // The room as the stage leaves it at rest, and moved, tilted and shrunk as its events leave it.
  qv::GameObject* stageObj = engine.findWithTag(tag::Stage);
  // The resting pass has to come first, since nothing puts the stage back once it has been moved,
  // turned by 6 and shrunk to 0.8.
  for (bool moved : {false, true}) {
    if (moved) {
      stageObj->transform().setPosition(st::kRestPosition + glm::vec3(1.0f, 0.6f, 0));
      stageObj->transform().setRotation(6);
      stageObj->transform().setLocalScale({st::kRestScaleX * 0.8f, 0.8f, 1});
    }
    for (const Case& k : cases) {
      SCOPED_TRACE(std::string(k.where) + (moved ? ", stage moved" : ""));
      // Back to the same point above the floor before each case, so a landing doesn't depend on
      // where the last warp ended.
      teleport({0.3f, st::kFloorTop + 1.0f, 0}, 2);
      const int before = skills->warps();
      router.pointerDown(engine, 4, k.pixel);
      router.pointerUp(engine, 4, k.pixel);
      ASSERT_TRUE(field->isTouch);  // the stage's touch field took it, not a button
      frames(1);
      // The count rises when the warp starts, one frame after the touch, not when it arrives.
      // Stopping here keeps a missed warp from being judged by the position checks below.
      ASSERT_EQ(skills->warps(), before + 1);
      step(0.32f);
      // Where the warp ended, in the room's own space: the whole figure inside.
      const glm::vec3 in = room->transform().inverseTransformPoint(pos());
      // Measured from the room's centre in its own space, so the same unscaled size serves for the
      // tilted and shrunken room too. The lower edge alone gets a slack of 0.001, as a figure
      // standing exactly on it still counts as inside.
      const glm::vec2 half = skills->WarpRoomSize * 0.5f;
      EXPECT_GT(in.x, -half.x);
      EXPECT_LT(in.x, half.x);
      EXPECT_GE(in.y, -half.y - 1e-3f);
      EXPECT_LT(in.y, half.y);
      // Time for the character to drop and settle, so that a landing outside the room would have
      // turned into a fall or a game over by now.
      step(1.5f);
      EXPECT_FALSE(hp->gameOverStarted());
      EXPECT_FALSE(WorldManager::isGameOver);
      const glm::vec3 settled = room->transform().inverseTransformPoint(pos());
      EXPECT_GT(settled.y, -half.y - 0.2f);  // standing on the floor, not fallen through
      EXPECT_LT(std::abs(settled.x), half.x);
    }
  }
}

TEST_F(SkillRunTest, AfterTheHelicopterAWarpAndABallExcursionStillFire) {
  // The practice scene's buttons arm moves on top of each other.
  ButtonManager::skill1Num = skills::kNoSkill;
  // Loading replaces the scene's objects, so the skill manager, the touch field and the character
  // are looked up again before use.
  ASSERT_TRUE(engine.loadNow(scene::Practice));
  frames(1);
  refresh();
  chara = engine.findWithTag(tag::Player);
  // Taps a practice button by its name, the shared prefix plus the move's number. A failed
  // assertion inside leaves just this lambda, not the whole test.
  auto tapMove = [&](int move) {
    qv::GameObject* b = engine.find(object::PracticeSkillB + std::to_string(move));
    ASSERT_NE(b, nullptr);
    const glm::vec2 at = qv::RectLayout::rectOf(*b).centre();
    router.pointerDown(engine, 5, at);
    router.pointerUp(engine, 5, at);
    frames(1);
  };
  tapMove(skills::Heri);
  step(15.5f);
  ASSERT_EQ(count("HeriCop"), 1);
  // The flight is two legs of about 5 s, there and back, so 11 s sees the end of it.
  step(11);  // it has flown and gone
  ASSERT_EQ(count("HeriCop"), 0);

  tapMove(skills::Speed);
  touch({-3, 1});
  frames(1);
  EXPECT_EQ(skills->warps(), 1);
  step(0.4f);
  EXPECT_NEAR(pos().x, -3, 0.2);

  // Armed last, ball mode takes the touches (warp mode stays armed beside it).
  tapMove(skills::OUTBall);
  touch({4, 2});
  frames(1);
  // A warp would have left the character active; the excursion count and the inactive character
  // together show which move took the touch.
  EXPECT_EQ(skills->excursions(), 1);
  EXPECT_FALSE(chara->activeSelf());

  // And the helicopter comes again for a new arming.
  tapMove(skills::Heri);
  // This arming was made while the character was away as a ball. The first helicopter was already
  // counted as gone, so the one found here belongs to the new arming.
  step(15.5f);
  EXPECT_EQ(count("HeriCop"), 1);
}

TEST_F(SkillRunTest, SixShotsFlyAtTheirOwnTouchesAndASeventhGivesNothing) {
  reload(skills::SixVectors, skills::kNoSkill);
  const glm::vec2 aims[] = {{5, 2}, {-5, 2}, {0.3f, 4}, {7, -3}, {-7, -3}, {2, 3}};
  // Earlier shots may still be flying under the same name, so the new one is recognised by not
  // being in this list.
  std::vector<qv::GameObject*> seen;
  for (glm::vec2 aim : aims) {
    // Taken before the touch, because the shot is aimed from where the character stands then and
    // the frame that follows may move it.
    const glm::vec2 from = glm::vec2(pos());
    touch(aim);
    frames(1);
    EXPECT_FALSE(field->isTouch);
    qv::GameObject* shot = nullptr;
    engine.forEachObject([&](qv::GameObject& o) {
      if (o.name() == "SixVector" && std::find(seen.begin(), seen.end(), &o) == seen.end()) shot = &o;
    });
    ASSERT_NE(shot, nullptr);
    seen.push_back(shot);
    EXPECT_TRUE(shot->compareTag(tag::Ball));  // arrows burst on it
    const glm::vec2 v = shot->getComponent<qv::Rigidbody2D>()->velocity();
    // The speed is 8 whatever the distance of the touch: an offset of 3, 4 has length 5 and gives
    // a velocity of 4.8, 6.4.
    const glm::vec2 want = glm::normalize(aim - from) * 8.0f;
    EXPECT_NEAR(v.x, want.x, 0.05);
    EXPECT_NEAR(v.y, want.y, 0.05);
  }
  EXPECT_EQ(skills->shotsFired(), 6);
  touch({3, 3});
  frames(2);
  EXPECT_EQ(skills->shotsFired(), 6);
  EXPECT_TRUE(field->isTouch);  // no shot mode left to take it
}

TEST_F(SkillRunTest, TouchesOnTheGroundAWallOrTheCeilingDoNotDiveAndAreUsedUp) {
  reload(skills::Tyakuti, skills::kNoSkill);
  struct Case {
    const char* where;
    // A pointer to the member, so one loop body can raise a different contact flag for each case.
    bool CharactorController::*flag;
  };
  for (const Case& k :
       {Case{"ground", &CharactorController::isGround}, Case{"right wall", &CharactorController::isRightWall},
        Case{"left wall", &CharactorController::isLeftWall}, Case{"ceiling", &CharactorController::isCeil}}) {
    SCOPED_TRACE(k.where);
    teleport(kStand);
    // All four contacts are cleared first, because the character really stands on the floor and
    // its ground flag would otherwise hide what the tested one does.
    c->isGround = c->isRightWall = c->isLeftWall = c->isCeil = false;
    c->*k.flag = true;  // as the last physics step left it
    touch({0, 0});
    // Called directly with no frame in between: a physics step would work out the contacts afresh
    // and overwrite the flag set above.
    skills->Tyakuti();
    EXPECT_FALSE(field->isTouch);
    EXPECT_FALSE(c->isTyakuti);
    EXPECT_EQ(c->velLimitY, chara::kFallSpeedCap);
  }
}

// Follows one dive through its phases: the fall with raised speed cap, changed gravity and swapped
// colliders, the landing that restores them, then the shock wave and the dive flag, which end at
// different times.
TEST_F(SkillRunTest, ADiveLandsOnceShakingTheCameraWithTheNormalValuesBack) {
  reload(skills::Tyakuti, skills::kNoSkill);
  teleport({0.3f, kMidAir, 0});
  ASSERT_FALSE(c->isGround);
  touch({0, 0});
  frames(1);
  EXPECT_TRUE(c->isTyakuti);
  EXPECT_EQ(c->velLimitY, -20);
  EXPECT_EQ(c->NowGravity, skills->TyakutiGravity);
  // The ordinary body is switched off and the other one on for the length of the fall; the landing
  // swaps them back, as checked below.
  EXPECT_FALSE(skills->CharaCollider->activeSelf());
  EXPECT_TRUE(skills->CharaMutekiCollider->activeSelf());
  qv::GameObject* cam = engine.findWithTag(tag::MainCamera);
  // Taken before the landing, as the resting place the shake is measured against.
  const glm::vec3 camAt = cam->transform().position();
  int frame = 0;
  while (!c->isGround && frame++ < 120) frames(1);
  // The loop above also stops after 120 frames, so this tells a real landing from a fall that ran
  // out of time.
  ASSERT_TRUE(c->isGround);
  frames(2);
  EXPECT_EQ(skills->landings(), 1);
  EXPECT_EQ(c->velLimitY, chara::kFallSpeedCap);
  EXPECT_EQ(c->NowGravity, chara::kNormalGravity);
  EXPECT_TRUE(skills->CharaCollider->activeSelf());
  EXPECT_FALSE(skills->CharaMutekiCollider->activeSelf());
  EXPECT_TRUE(skills->TyakutiCollider->activeSelf());
  EXPECT_NEAR(skills->TyakutiEffects->transform().position().y, st::kFloorTop, 1e-4);
  // Collected over ten frames, because a shaking camera can pass through its resting place on a
  // single one.
  bool shook = false;
  for (int i = 0; i < 10; ++i) {
    frames(1);
    shook = shook || cam->transform().position() != camAt;
  }
  EXPECT_TRUE(shook);
  step(0.4f);  // about 0.6 s after landing: the wave is gone, the dive is not over
  EXPECT_FALSE(skills->TyakutiCollider->activeSelf());
  EXPECT_TRUE(c->isTyakuti);
  // About 1.1 s after landing the dive flag has dropped as well, later than the wave's collider.
  step(0.5f);
  EXPECT_FALSE(c->isTyakuti);
  EXPECT_EQ(skills->landings(), 1);  // one landing for one dive
  step(2);
  EXPECT_EQ(skills->landings(), 1);
}

TEST_F(SkillRunTest, TheHelicopterComesAfterFifteenSecondsDropsPresentsAndNeverAgain) {
  reload(skills::Heri, skills::kNoSkill);
  // The two steps bracket the fifteen seconds: nothing at 14.8 s, and the helicopter is there by
  // 15.2 s.
  step(14.8f);
  EXPECT_EQ(count("HeriCop"), 0);
  step(0.4f);
  ASSERT_EQ(count("HeriCop"), 1);
  EXPECT_TRUE(skills->heriMoving());
  step(5.0f);
  EXPECT_FALSE(skills->heriMoving());  // turned at x = -5 and leaves
  // With gaps of 3 s a 5 s leg holds one drop; with gaps of 2 s it holds two, at 2 and 4 s. Read
  // after the turn, the number must then stay the same to the end.
  const int presents = skills->presentsDropped();
  EXPECT_GE(presents, 1);  // one every 2 to 3 s over a 5 s leg
  EXPECT_LE(presents, 2);
  step(5.2f);
  EXPECT_EQ(count("HeriCop"), 0);
  // Longer than another wait and flight together, about 25 s. A visit that came and went in
  // between would still show in the number of presents.
  step(40);
  EXPECT_EQ(count("HeriCop"), 0);
  EXPECT_EQ(skills->presentsDropped(), presents);
}

TEST_F(SkillRunTest, TheBallHeadReturningToItsBodyStandsTheCharacterUpAndTheNextTouchLaunchesAgain) {
  reload(skills::OUTBall, skills::kNoSkill);
  teleport(kStand, 10);
  touch({4, 2});
  frames(1);
  qv::GameObject* head = skills->OUTballHead.get();
  EXPECT_FALSE(chara->activeSelf());
  EXPECT_TRUE(head->activeSelf());
  EXPECT_TRUE(skills->OUTballBody->activeSelf());
  EXPECT_TRUE(skills->OUTButtons->activeSelf());
  EXPECT_FALSE(skills->CharaButtons->activeSelf());
  EXPECT_FALSE(skills->headCol->enabled());
  // The head is launched with its collider off and has it back by now, so the return staged below
  // happens with a head that can touch things.
  step(0.6f);
  EXPECT_TRUE(skills->headCol->enabled());
  // Roll it back home.
  head->transform().setPosition(skills->OUTballBody->transform().position() + glm::vec3(0, 0.3f, 0));
  // Stops the launch speed from carrying the head away from the body it has just been placed
  // above.
  head->getComponent<qv::Rigidbody2D>()->setVelocity({0, 0});
  frames(3);
  EXPECT_TRUE(chara->activeSelf());
  EXPECT_FALSE(head->activeSelf());
  EXPECT_FALSE(skills->OUTButtons->activeSelf());
  EXPECT_TRUE(skills->CharaButtons->activeSelf());
  // The latch must be open again and the old touch used up, or the next touch could not start a
  // second excursion cleanly.
  EXPECT_FALSE(skills->outBall().once);
  EXPECT_FALSE(field->isTouch);
  touch({-4, 2});
  frames(1);
  EXPECT_EQ(skills->excursions(), 2);
  EXPECT_FALSE(chara->activeSelf());
}

TEST_F(SkillRunTest, TheBallBudgetOfFortySecondsEndsMidExcursionWithTheCharacterWhereItWasLeft) {
  reload(skills::OUTBall, skills::kNoSkill);
  teleport(kStand, 10);
  // The character object is switched off during the excursion, so its place is kept here to
  // compare with where it reappears, which is not where the head went.
  const glm::vec3 left = pos();
  touch({5, 3});
  frames(1);
  // Keep the body out of the head's reach: the excursion never ends by itself.
  skills->OUTballBody->transform().setPosition({-7, 4, 0});
  // Brackets the budget: still out after 39.5 s, over by 40.5 s.
  step(39.5f);
  EXPECT_TRUE(skills->outBall().isOUTBall);
  EXPECT_FALSE(chara->activeSelf());
  step(1);
  EXPECT_FALSE(skills->outBall().isOUTBall);
  EXPECT_TRUE(chara->activeSelf());
  EXPECT_NEAR(pos().x, left.x, 1e-3);
  EXPECT_NEAR(pos().y, left.y, 1e-3);
  EXPECT_FALSE(skills->OUTballHead->activeSelf());
  EXPECT_TRUE(skills->CharaButtons->activeSelf());
  // The touch comes after the budget has run out, so the excursion count must stay at one.
  touch({5, 3});
  frames(2);
  EXPECT_TRUE(chara->activeSelf());  // over for the run
  EXPECT_EQ(skills->excursions(), 1);
}

TEST_F(SkillRunTest, TheBarrierFollowsTheCharacterAndBurstsArrows) {
  reload(skills::Shield, skills::kNoSkill);
  qv::GameObject* baria = skills->BariaObj.get();
  ASSERT_TRUE(baria->activeSelf());
  // The same tag the six shots carry, and the one arrows burst on.
  EXPECT_TRUE(baria->compareTag(tag::Ball));
  teleport({-4, 0, 0});
  // One frame is enough for the barrier to catch up after a jump across the stage.
  frames(1);
  EXPECT_NEAR(baria->transform().position().x, pos().x, 1e-4);
  EXPECT_NEAR(baria->transform().position().y, pos().y, 1e-4);
}

TEST_F(SkillRunTest, TheScarecrowMoveStandsTheDecoyAtTheStartAndTheSkillButtonStandsAnother) {
  reload(skills::Kakasi, skills::kNoSkill);
  frames(2);
  EXPECT_EQ(count(object::Kakasi), 1);
  EXPECT_TRUE(Event::isKakasi);
  PlayerInformation* info = PlayerInformation::find();
  ASSERT_NE(info, nullptr);
  // While the decoy stands, the shared player reference points at it instead of the character; it
  // has to return to the character once the decoy is gone, as checked below.
  EXPECT_EQ(info->Player.get(), engine.find(object::Kakasi));  // aimed hazards chase it
  step(10.5f);
  EXPECT_EQ(count(object::Kakasi), 0);
  EXPECT_FALSE(Event::isKakasi);
  EXPECT_EQ(info->Player.get(), chara);
  // The practice scene's button arms it again on every tap.
  ButtonManager::skill1Num = skills::kNoSkill;
  // Loaded with no move equipped, so the decoys counted at the end come from the button taps
  // alone.
  ASSERT_TRUE(engine.loadNow(scene::Practice));
  frames(1);
  qv::GameObject* b = engine.find(object::PracticeSkillB + std::to_string(skills::Kakasi));
  ASSERT_NE(b, nullptr);
  const glm::vec2 at = qv::RectLayout::rectOf(*b).centre();
  // The taps are a few frames apart, well within a decoy's lifetime, so both must be standing at
  // once: the second neither replaces the first nor is refused.
  for (int i = 0; i < 2; ++i) {
    router.pointerDown(engine, 5, at);
    router.pointerUp(engine, 5, at);
    frames(2);
  }
  EXPECT_EQ(count(object::Kakasi), 2);
}
