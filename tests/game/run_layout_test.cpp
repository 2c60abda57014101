// The run's interface at any window shape: the four buttons, the score and the
// pause button stay whole on screen, and no held button reaches above the
// floor's top, where it would hide the character.
#include "engine/present/camera.h"
#include "engine/ui/rect_layout.h"
#include "run_fixture.h"

namespace {

qv::ScreenRect rectOf(qv::Engine& e, const std::string& name) {
  qv::GameObject* o = e.find(name);
  EXPECT_NE(o, nullptr) << name;
  return o ? qv::RectLayout::rectOf(*o, {0, 0}) : qv::ScreenRect{};
}

}  // namespace

TEST_F(CalmRunSceneTest, ButtonsScoreAndPauseFitEveryWindowShapeAndStayBelowTheFloor) {
  const struct {
    int w, h;
  } shapes[] = {{1920, 1080}, {1280, 720},  {2560, 1080}, {1440, 1080},
                {1280, 1024}, {2400, 1080}, {1080, 1080}};
  const char* controls[] = {"LeftButton", "RightButton", "DownButton", "JumpButton"};
  for (const char* b : controls) press(b);  // held: drawn 1.2 times larger
  for (const auto& s : shapes) {
    SCOPED_TRACE(std::to_string(s.w) + "x" + std::to_string(s.h));
    qv::Screen::setSize(s.w, s.h);
    frames(2);  // the camera refits
    qv::Camera* cam = qv::Camera::main();
    ASSERT_NE(cam, nullptr);
    const float floorY = cam->worldToScreen({0, scenes::stage::kFloorTop, 0}).y;
    for (const char* name :
         {"LeftButton", "RightButton", "DownButton", "JumpButton", "ScoreText", "PauseB"}) {
      const qv::ScreenRect r = rectOf(engine, name);
      EXPECT_GE(r.min.x, 0) << name;
      EXPECT_GE(r.min.y, 0) << name;
      EXPECT_LE(r.max.x, s.w) << name;
      EXPECT_LE(r.max.y, s.h) << name;
    }
    for (const char* b : controls) EXPECT_GE(rectOf(engine, b).min.y, floorY) << b;
  }
  qv::Screen::setSize(1920, 1080);
}
