// The ball head and the crawler: the same buttons, their own bodies.
#include "game/characters/chara_skebo.h"
#include "game/characters/charactor_ball.h"
#include "skill_fixture.h"

namespace st = scenes::stage;

// Presses the ball's buttons through its handlers, steps frames, and checks jump counters, contact
// flags, velocity and position. A jump press only leaves a request, so a frame must run before its
// effect can be read. The second fixture loads the practice scene instead: one test records the
// crawler's rotation and extremes frame by frame, the other leaves the scene and looks in the save
// store for anything booked.
class BallTest : public SkillRunTest {
 protected:
  void SetUp() override {
    SkillRunTest::SetUp();
    head = skills->OUTballHead.get();
    head->setActive(true);
    ball = head->getComponent<CharactorBall>();
    body = head->getComponent<qv::Rigidbody2D>();
  }
  // Clears the velocity so motion from an earlier part of the test does not carry over. The frames
  // that follow give the contact flags time to update, since callers assert isGround or
  // isRightWall straight afterwards.
  void place(glm::vec3 p) {
    head->transform().setPosition(p);
    body->setVelocity({0, 0});
    frames(4);
  }
  qv::GameObject* head = nullptr;
  CharactorBall* ball = nullptr;
  qv::Rigidbody2D* body = nullptr;
};

TEST_F(BallTest, JumpsOnTheFrameAfterThePressAndNotInMidAir) {
  place({0, st::kFloorTop + 0.4f, 0});
  ASSERT_TRUE(ball->isGround);
  ball->JumpTouch();
  EXPECT_EQ(ball->jumps(), 0);  // the handler only asks
  frames(1);
  EXPECT_EQ(ball->jumps(), 1);
  frames(3);
  EXPECT_GT(body->velocity().y, 0);
  place({0, 1.0f, 0});  // mid-air, away from the walls
  ASSERT_FALSE(ball->isGround || ball->isRightWall || ball->isLeftWall);
  ball->JumpTouch();
  frames(1);
  EXPECT_EQ(ball->jumps(), 1);
  EXPECT_FALSE(ball->isJump);  // dropped in the air
}

TEST_F(BallTest, OneWallJumpPerStayInTheAirUntilItLands) {
  // The stage is centred on x 0.3 and the ball's centre is held 0.3 short of the right wall, so
  // the two offsets cancel and wallX comes to about kHalfWidth.
  const float wallX = 0.3f + st::kHalfWidth - 0.3f;
  place({wallX, 1.0f, 0});
  ASSERT_TRUE(ball->isRightWall);
  ball->JumpTouch();
  frames(1);
  EXPECT_EQ(ball->wallJumps(), 1);
  EXPECT_LT(body->velocity().x, 0);                 // off the wall, to the left
  head->transform().setPosition({wallX, 1.0f, 0});  // back against it, still in the air
  body->setVelocity({0, 0});
  frames(2);
  ASSERT_TRUE(ball->isRightWall);
  ball->JumpTouch();
  frames(1);
  EXPECT_EQ(ball->wallJumps(), 1);  // refused
  // Landing gives the wall jump back: the same press at the same spot was refused before this and
  // is counted after it, taking wallJumps from 1 to 2.
  place({0, st::kFloorTop + 0.4f, 0});
  ASSERT_TRUE(ball->isGround);
  place({wallX, 1.0f, 0});
  ball->JumpTouch();
  frames(1);
  EXPECT_EQ(ball->wallJumps(), 2);
}

TEST_F(BallTest, ButtonsDriveTheBallByForce) {
  place({0, st::kFloorTop + 0.4f, 0});
  ball->RightTouch();
  step(0.5f);
  EXPECT_GT(head->transform().position().x, 0.3f);
  EXPECT_LE(body->velocity().x, ball->velLimit + 1e-3f);
  ball->RightExit();
  EXPECT_EQ(ball->x, 0);
}

class PracticeTest : public RunSceneTest {};

TEST_F(PracticeTest, TheCrawlerGoesRoundTheStageFloorRightWallCeilingLeftWall) {
  ASSERT_TRUE(engine.loadNow(scene::Practice));
  qv::GameObject* o = engine.find("CharaSkebo");
  ASSERT_NE(o, nullptr);
  auto* s = o->getComponent<CharaSkebo>();
  EXPECT_FLOAT_EQ(s->x, 0.1f);
  const float x0 = o->transform().position().x;
  frames(2);
  EXPECT_GT(o->transform().position().x, x0);  // rightward with no button pressed
  std::vector<int> turns{0};
  float lowest = 1e9f, highest = -1e9f, leftmost = 1e9f, rightmost = -1e9f;
  // Stops at nine entries, the starting angle plus eight corners; the frame limit ends the loop if
  // the crawler gets stuck.
  for (int i = 0; i < 60 * 60 && turns.size() < 9; ++i) {
    frames(1);
    // Rounding absorbs float error and the remainder folds later laps together, so 450 degrees
    // reads as 90. A negative rotation would stay negative and fail the comparison.
    const int r = static_cast<int>(std::lround(o->transform().rotation())) % 360;
    if (r != turns.back()) turns.push_back(r);
    const glm::vec3 p = o->transform().position();
    lowest = std::min(lowest, p.y);
    highest = std::max(highest, p.y);
    leftmost = std::min(leftmost, p.x);
    rightmost = std::max(rightmost, p.x);
  }
  // Twice round, each corner turned once.
  EXPECT_EQ(turns, (std::vector<int>{0, 90, 180, 270, 0, 90, 180, 270, 0}));
  EXPECT_LT(lowest, st::kFloorTop + 0.2f);
  EXPECT_GT(highest, st::kCeilingBottom - 0.2f);
  EXPECT_LT(leftmost, 0.3f - st::kHalfWidth + 0.2f);
  EXPECT_GT(rightmost, 0.3f + st::kHalfWidth - 0.2f);
}

TEST_F(PracticeTest, APracticeRunIsNotBookedHoweverItIsLeft) {
  ASSERT_TRUE(engine.loadNow(scene::Practice));
  step(1);
  WorldManager::score = 500;  // as if it had ended in a game over after a long stay
  WorldManager::PlayTime = 300;
  WorldManager::isGameOver = true;
  ASSERT_TRUE(engine.loadNow(scene::StartScene));
  engine.frame(kDt);
  qv::DeviceStorage::saves().flush();
  // A missing key and a stored zero pass alike; only a booked amount fails.
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt(key::TotalMoney).value_or(0), 0);
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt(key::playnum).value_or(0), 0);
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt(key::playTime).value_or(0), 0);
}
