/*
 * Plays the character in the run scene and checks how it stands, jumps, leaves walls, walks
 * ceilings, slides, swims and falls. Each test brings it into a state with button presses,
 * teleports or a velocity written to its body, then reads the controller, the body and the
 * animator parameters. Checks that follow a press or a direct call with no frame between see only
 * what that call did. Where a threshold matters, the tests call update() themselves, so that no
 * physics step alters the speed first.
 */
#include <cmath>

#include "engine/core/log.h"
#include "game/run/charactor_values.h"
#include "game/run/run_names.h"
#include "game/scenes/sample_scene.h"
#include "run_fixture.h"

namespace st = scenes::stage;

TEST_F(CalmRunSceneTest, StartsStandingOnTheFloorAndLogsTheLanding) {
  step(1.0f);
  EXPECT_TRUE(c->isGround);
  EXPECT_FALSE(c->isCeil || c->isRightWall || c->isLeftWall);
  EXPECT_NEAR(pos().y, st::kFloorTop, 0.05f);
  EXPECT_NEAR(pos().x, 0.3f, 0.01f);
  EXPECT_TRUE(qv::Log::contains("tyakuti"));
  EXPECT_GE(c->tyakuti->playCount(), 1);
}

TEST_F(CalmRunSceneTest, StandingJumpLeavesOnReleaseNotOnPress) {
  step(0.5f);
  press(object::JumpButton);
  // No frame has run since the press, so the button's new scale must come from the press handler
  // itself.
  EXPECT_EQ(c->Jbutton->transform().localScale().x, c->UpButton.x);
  step(0.3f);
  EXPECT_NEAR(pos().y, st::kFloorTop, 0.05f);  // pressing alone does not jump
  release(object::JumpButton);
  EXPECT_EQ(c->Jbutton->transform().localScale().x, c->OriginButton.x);
  step(0.2f);
  EXPECT_GT(pos().y, st::kFloorTop + 0.8f);
  EXPECT_TRUE(param(param::isJump));
  step(1.5f);
  EXPECT_TRUE(c->isGround);
}

TEST_F(CalmRunSceneTest, WallJumpOffARightWallGoesUpperLeftFromZeroHorizontalSpeed) {
  const float wallFace = st::kRestPosition.x + st::kHalfWidth;
  // Starts 0.3 short of the wall face and well above the floor, so that the wall contact is there
  // without a ground contact.
  teleport({wallFace - 0.3f, 1.0f, 0.0f}, 4);
  ASSERT_TRUE(c->isRightWall);
  ASSERT_FALSE(c->isGround);
  rb->setVelocity({3.0f, -1.0f});  // moving into the wall
  c->JumpTouch();
  // Horizontal speed zeroed first, then the impulse WallJumpForce x (-1, 0.5).
  EXPECT_FLOAT_EQ(rb->velocity().x, -c->WallJumpForce);
  // Vertical speed is kept, unlike the horizontal: with a force of 10 the result would be x = -10,
  // not -7, and y = -1 + 5 = 4.
  EXPECT_NEAR(rb->velocity().y, -1.0f + 0.5f * c->WallJumpForce, 1e-4);
  const glm::vec3 before = pos();
  step(0.15f);
  EXPECT_LT(pos().x, before.x - 0.3f);
  EXPECT_GT(pos().y, before.y);
}

TEST_F(CalmRunSceneTest, JumpLimitOneGivesOneAirJumpInTheWholeRun) {
  c->JumpLimit = 1;
  step(0.5f);
  // Expects the jump button to be held already: the release makes the ground jump, and the press
  // in the air asks for the extra one. The result is the vertical speed gained over 0.05 s, which
  // is negative when gravity alone acted.
  auto airJump = [&] {
    release(object::JumpButton);  // leave the ground
    step(0.25f);
    EXPECT_FALSE(c->isGround);
    const float vy = rb->velocity().y;
    press(object::JumpButton);
    step(0.05f);
    const float gained = rb->velocity().y - vy;
    release(object::JumpButton);
    step(2.0f);
    EXPECT_TRUE(c->isGround);
    return gained;
  };
  press(object::JumpButton);
  EXPECT_GT(airJump(), 5.0f);
  // The count survives the landing inside airJump, so with a limit of 1 the second try is refused.
  EXPECT_EQ(c->JumpCount, 1);
  press(object::JumpButton);
  EXPECT_LT(airJump(), 0.0f);  // refused after landing: only gravity acts
  EXPECT_EQ(c->JumpCount, 1);
}

TEST_F(CalmRunSceneTest, LeftWinsOverRightAndReleasingRightClearsDriveForAFrame) {
  step(0.3f);
  press(object::RightButton);
  press(object::LeftButton);
  frames(1);
  EXPECT_EQ(c->x, -1);
  // Left is still held. The zero must come from the release itself, and the next frame brings back
  // -1.
  release(object::RightButton);
  EXPECT_EQ(c->x, 0);
  frames(1);
  EXPECT_EQ(c->x, -1);
  step(0.5f);
  EXPECT_LT(pos().x, 0.0f);
  EXPECT_EQ(chara->transform().localScale().x, -1);
  EXPECT_FLOAT_EQ(c->anim->getFloat("speed"), c->speed);
  EXPECT_LE(std::fabs(rb->velocity().x), c->UsualLimit + 1e-4);
}

TEST_F(CalmRunSceneTest, CeilingWalkThresholdAndDroppingOffWithDown) {
  // Close enough below the ceiling for the reversed gravity to carry the character up within the
  // 0.6 s that follow.
  teleport({0.3f, st::kCeilingBottom - 1.4f, 0.0f}, 1);
  c->NowGravity = -3;  // as if already on the ceiling: pulled up against it
  step(0.6f);
  ASSERT_TRUE(c->isCeil);
  EXPECT_LT(rb->gravityScale(), 0.0f);
  struct Case {
    float vx;
    bool walk;
  };
  // The threshold lies between 1.5 and 2, and the negative case shows that the direction does not
  // matter.
  for (Case k : {Case{2.0f, true}, Case{1.5f, false}, Case{-2.0f, true}}) {
    rb->setVelocity({k.vx, 0.0f});
    c->update();  // the per-frame step reads the speed just set
    EXPECT_EQ(param(param::CeilWalk), k.walk) << k.vx;
    EXPECT_TRUE(param(param::isCeil));
  }
  press(object::DownButton);
  step(1.0f);
  EXPECT_FALSE(c->isCeil);
  EXPECT_TRUE(c->isGround);
}

TEST_F(CalmRunSceneTest, DownOnGroundSlidesAbovePointOneAndCrouchesBelow) {
  step(0.5f);
  // Stays held for the rest of the test, so each update() below sees Down together with the speed
  // just written.
  press(object::DownButton);
  struct Case {
    float vx;
    const char* param;
  };
  for (Case k : {Case{0.2f, "isSliding"}, Case{0.05f, "isDown"}}) {
    // Both flags are cleared, or one left from the case before could pass the check.
    c->anim->setBool(param::isSliding, false);
    c->anim->setBool(param::isDown, false);
    rb->setVelocity({k.vx, 0.0f});
    c->update();
    EXPECT_TRUE(param(k.param)) << k.vx;
  }
  rb->setVelocity({1.0f, 0.0f});
  c->update();
  EXPECT_FLOAT_EQ(c->velLimit, c->SlidingLimit);
}

TEST_F(CalmRunSceneTest, WaterValuesInsideLeavingAndInTheSpeedState) {
  step(0.5f);
  // Neither entering nor leaving the water keeps this value: it becomes the water force inside and
  // the normal force afterwards.
  c->jumpForce = 800;  // as an ability might have raised it
  qv::GameObject& water = engine.spawn(scenes::waterAreaTemplate({4.0f, 6.0f}), pos() + glm::vec3(0, 3, 0));
  teleport(pos() + glm::vec3(0, 3, 0), 12);  // floating mid-water
  ASSERT_TRUE(c->isWater);
  ASSERT_FALSE(c->isGround);
  EXPECT_FLOAT_EQ(rb->gravityScale(), chara::kWaterGravity);
  EXPECT_FLOAT_EQ(c->jumpForce, chara::kWaterJumpForce);
  EXPECT_FLOAT_EQ(c->WallJumpForce, chara::kWaterWallJumpForce);
  EXPECT_FLOAT_EQ(c->NowGravity, chara::kWaterGravity);
  EXPECT_FLOAT_EQ(c->velLimit, chara::kWaterLimit);

  c->isSpeed = true;
  step(0.1f);
  EXPECT_FLOAT_EQ(c->jumpForce, chara::kNormalJumpForce);
  EXPECT_FLOAT_EQ(c->NowGravity, chara::kNormalGravity);
  EXPECT_FLOAT_EQ(c->velLimit, c->UsualLimit);

  // Destroying the area must count as leaving it. The speed state is still on, which decides the
  // limit checked last.
  engine.destroy(&water);
  step(0.1f);
  EXPECT_FALSE(c->isWater);
  EXPECT_FLOAT_EQ(c->jumpForce, chara::kNormalJumpForce);
  EXPECT_FLOAT_EQ(c->WallJumpForce, chara::kNormalWallJumpForce);
  EXPECT_FLOAT_EQ(c->velLimit, chara::kSpeedStateLimit);  // speed state out of water
}

TEST_F(CalmRunSceneTest, FallSpeedIsCappedEveryFrame) {
  teleport({0.3f, 3.5f, 0.0f}, 1);
  // Faster than the limit allows. The limit is negative, so "not too fast" means greater than or
  // equal to it.
  rb->setVelocity({0.0f, -20.0f});
  frames(1);
  EXPECT_FLOAT_EQ(rb->velocity().y, c->velLimitY);
  press(object::DownButton);  // a fast fall is capped too
  for (int i = 0; i < 10 && !c->isGround; ++i) {
    frames(1);
    EXPECT_GE(rb->velocity().y, c->velLimitY - 1e-4);
  }
}
