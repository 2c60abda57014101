// What the run scene shows, read headlessly: the buttons' places, keys and
// pressed scale, the score label, and the character's pose for its states.
#include <algorithm>

#include "engine/present/camera.h"
#include "engine/present/feedback_set.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_text.h"
#include "game/run/run_names.h"
#include "run_fixture.h"

namespace {

class RunPresentationTest : public RunSceneTest {
 protected:
  void SetUp() override {
    // The size is set before the base SetUp loads the scene, and it must stay 1920x1080 because
    // the pixel limits in these tests are fractions of it.
    qv::Screen::setSize(1920, 1080);
    RunSceneTest::SetUp();
  }
  glm::vec3 scaleOf(const char* name) { return engine.find(name)->transform().localScale(); }
  // Returns a reference to the live sprite name, so call it again after stepping to read the new
  // pose.
  const std::string& pose() { return chara->getComponent<qv::SpriteRenderer>()->sprite; }
};

TEST_F(RunPresentationTest, ButtonsSitInTheBottomCorners) {
  struct Case {
    const char* name;
    bool left;
  } cases[] = {{"LeftButton", true}, {"RightButton", true}, {"DownButton", false}, {"JumpButton", false}};
  for (const auto& c : cases) {
    const qv::ScreenRect r = qv::RectLayout::rectOf(*engine.find(c.name));
    // Screen y grows downward, so a top edge past 648 keeps the whole button in the bottom 40
    // percent. Sideways, left buttons must end before 576 and right ones start after 1344.
    EXPECT_GT(r.min.y, 1080 * 0.6f) << c.name;
    EXPECT_LE(r.max.y, 1080) << c.name;
    if (c.left)
      EXPECT_LT(r.max.x, 1920 * 0.3f) << c.name;
    else
      EXPECT_GT(r.min.x, 1920 * 0.7f) << c.name;
  }
  const qv::ScreenRect score = qv::RectLayout::rectOf(*engine.find("ScoreText"));
  EXPECT_NEAR(score.centre().x, 960, 1);
  EXPECT_LT(score.max.y, 1080 * 0.2f);
}

TEST_F(RunPresentationTest, HeldKeyScalesItsButtonAndDrivesTheCharacter) {
  qv::PointerRouter router;
  const float x0 = pos().x;
  router.keyDown(engine, "D");
  step(0.5f);
  EXPECT_FLOAT_EQ(scaleOf("RightButton").x, c->UpButton.x);
  EXPECT_GT(pos().x, x0 + 0.5f);
  // With a start position of 0, rfind can match only at the beginning, so this is a prefix test
  // that accepts any frame of the run animation.
  EXPECT_EQ(pose().rfind("chara_run", 0), 0u) << pose();
  router.keyUp(engine, "D");
  // No frame runs after keyUp, so the release itself has to restore the scale.
  EXPECT_FLOAT_EQ(scaleOf("RightButton").x, c->OriginButton.x);

  struct Case {
    const char* key;
    const char* button;
  } cases[] = {{"Left", "LeftButton"}, {"A", "LeftButton"}, {"Space", "JumpButton"},
               {"Down", "DownButton"}, {"S", "DownButton"}, {"Right", "RightButton"}};
  for (const auto& k : cases) {
    // Each key is released before the next goes down, since several keys share a button.
    router.keyDown(engine, k.key);
    EXPECT_TRUE(button(k.button).isPressed()) << k.key;
    router.keyUp(engine, k.key);
    EXPECT_FALSE(button(k.button).isPressed()) << k.key;
  }
}

TEST_F(RunPresentationTest, ScoreLabelShowsTheRunClock) {
  // That is 186 frames. A tick takes about 61, so the third comes a few frames before the end and
  // the label, one frame behind, has caught up.
  step(3.1f);
  auto* text = engine.find("ScoreText")->getComponent<qv::UIText>();
  EXPECT_EQ(text->text, std::to_string(WorldManager::score));
  EXPECT_NE(text->text, "0");
}

TEST_F(RunPresentationTest, PosesFollowTheMovementStates) {
  step(1.0f);
  EXPECT_EQ(pose().rfind("chara_idle", 0), 0u) << pose();
  press(object::DownButton);
  step(0.2f);
  EXPECT_EQ(pose(), "chara_crouch");
  release(object::DownButton);
  press(object::JumpButton);
  release(object::JumpButton);
  step(0.1f);
  EXPECT_EQ(pose(), "chara_jump");
  // The 60-frame cap ends the loop even if the character never falls, and the pose check then
  // fails.
  for (int i = 0; i < 60 && rb->velocity().y > -0.5f; ++i) frames(1);  // over the top of the jump
  frames(1);
  EXPECT_EQ(pose(), "chara_fall");
}

}  // namespace

namespace {

// A shaken camera must never show the bare screen at an edge: the backdrops reach
// past the view by more than the two strongest shakes of the run added together.
TEST_F(RunPresentationTest, BackdropsReachPastTheViewByMoreThanTheStrongestShakes) {
  std::vector<float> strengths;
  engine.forEachObject([&](qv::GameObject& o) {
    for (auto* f : o.getComponents<qv::FeedbackSet>()) strengths.push_back(f->shake.strength);
  });
  // Guards the two reads by index below.
  ASSERT_GE(strengths.size(), 2u);
  // Sorting through reverse iterators puts the largest first.
  std::sort(strengths.rbegin(), strengths.rend());
  const float worst = strengths[0] + strengths[1];
  for (const char* name : {"BackGround", object::WhiteBack}) {
    // Half the extra size is the overhang on each side of a centred backdrop: 2 units wider than
    // the view leaves 1 per edge.
    const glm::vec2 margin =
        (engine.find(name)->getComponent<qv::SpriteRenderer>()->size - scenes::stage::kViewSize) / 2.0f;
    EXPECT_GT(margin.x, worst) << name;
    EXPECT_GT(margin.y, worst) << name;
  }
}

}  // namespace
