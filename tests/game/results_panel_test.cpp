// The results panel after a real run from the title: what it shows, and its
// play-again button, which books the run on the way and starts the next one.
#include "engine/present/camera.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/run/hp_manager.h"
#include "game/title/title_names.h"
#include "title_fixture.h"

namespace {

class ResultsPanelTest : public TitleSceneTest {
 protected:
  // A finger on the named button's centre, through the same hit test as a touch.
  void tap(const std::string& name) {
    qv::GameObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    ASSERT_TRUE(o->activeInHierarchy()) << name;
    const glm::vec2 at = qv::RectLayout::rectOf(*o).centre();
    ASSERT_EQ(router.buttonAt(engine, at), o->getComponent<qv::UIButton>()) << name << " is covered";
    router.pointerDown(engine, 0, at);
    router.pointerUp(engine, 0, at);
  }
  // Only objects active in the hierarchy can be found by name.
  bool shown(const std::string& name) {
    qv::GameObject* o = engine.find(name);
    return o && o->activeInHierarchy();
  }
  std::string sceneName() { return engine.activeScene() ? engine.activeScene()->name() : ""; }
  // Ends the run on its last heart and waits out the game-over sequence.
  void loseRun(int score) {
    HPmanager* hp = find<HPmanager>("HPmanager");
    ASSERT_NE(hp, nullptr);
    WorldManager::score = score;
    hp->HPnum = 1;
    hp->Damage();
    step(3.6f);
    ASSERT_TRUE(shown("Results"));
  }
  qv::PointerRouter router;
};

TEST_F(ResultsPanelTest, PlayAgainBooksTheRunAndStartsTheSameModeAtOnce) {
  const struct {
    const char* startButton;
    const char* runScene;
    const char* playnumKey;
    const char* bestKey;
  } modes[] = {{object::StartB, scene::SampleScene, key::playnum, key::BestScore},
               {object::SideStartB, scene::SideScene, key::SidePlaynum, key::SideBestScore}};
  for (const auto& m : modes) {
    SCOPED_TRACE(m.runScene);
    scenes::resetProcessState();
    openTitle();
    step(1.5f);
    tap(m.startButton);
    step(0.5f);
    ASSERT_EQ(sceneName(), m.runScene);
    step(1);
    const int before = store().loadInt(m.playnumKey).value_or(0);

    loseRun(40);
    EXPECT_EQ(find<qv::UIText>("ResultScore")->text, "40");
    EXPECT_TRUE(shown("ResultNewBest"));
    EXPECT_EQ(find<qv::UIText>("ResultBest")->text, "ベスト 40");
    tap(object::RetryB);
    // Within a second: booked by the title on the way, and the next run is on.
    bool started = false;
    for (int i = 0; i < 60 && !started; ++i) {
      engine.frame(1.0f / 60);
      started = sceneName() == m.runScene && !WorldManager::isGameOver && find<HPmanager>("HPmanager") &&
                !find<HPmanager>("HPmanager")->gameOverStarted();
    }
    ASSERT_TRUE(started) << sceneName();
    EXPECT_EQ(store().loadInt(m.playnumKey).value_or(0), before + 1);
    EXPECT_EQ(store().loadFloat(m.bestKey).value_or(0), 40);

    // A lower score: no mark, the best stands; leaving by the title books it too.
    step(1);
    loseRun(15);
    EXPECT_FALSE(shown("ResultNewBest"));
    EXPECT_EQ(find<qv::UIText>("ResultBest")->text, "ベスト 40");
    tap(object::ToTitleB);
    step(0.5f);
    EXPECT_EQ(sceneName(), scene::StartScene);
    EXPECT_EQ(store().loadInt(m.playnumKey).value_or(0), before + 2);
  }
}

TEST_F(ResultsPanelTest, TheRunsButtonsAreAwayWhileTheCharacterLiesBelowTheFloor) {
  openTitle();
  step(1.5f);
  tap(object::StartB);
  step(1.5f);
  ASSERT_TRUE(shown("JumpButton"));
  loseRun(5);
  for (const char* b : {"LeftButton", "RightButton", "DownButton", "JumpButton"}) EXPECT_FALSE(shown(b)) << b;
  EXPECT_TRUE(shown("ScoreText"));
}

}  // namespace
