// The interstitial on the way from the results to the title: the saved run
// count, the 4-or-5 threshold, the request, the show, and the close that
// resets the count; and the results never strand the player when it is due
// but has not loaded.
#include <memory>
#include <set>

#include "engine/core/main_thread.h"
#include "engine/platform/scripted_ads.h"
#include "engine/ui/house_ads.h"
#include "game/online/intar_ad_manager.h"
#include "game/run/hp_manager.h"
#include "game/scenes/house_ads.h"
#include "run_fixture.h"

namespace {

class InterstitialTest : public RunSceneTest {
 protected:
  void SetUp() override {
    qv::MainThread::clear();
    qv::MobileAds::resetSession();
    auto p = std::make_unique<qv::ScriptedAdProvider>();
    ads = p.get();
    qv::MobileAds::replaceProvider(std::move(p));
    RunSceneTest::SetUp();  // loads the first run
  }
  void TearDown() override {
    qv::MobileAds::replaceProvider(nullptr);
    RunSceneTest::TearDown();
  }
  HPmanager& hp() { return *engine.findWithTag("HPmanage")->getComponent<HPmanager>(); }
  IntarAdManager& manager() { return *engine.find("IntarAdManager")->getComponent<IntarAdManager>(); }
  /// A fresh run scene, as the title's start button gives.
  void nextRun() {
    engine.load("SampleScene");
    frames(1);
  }
  int interstitialLoads() const {
    int n = 0;
    for (const auto& l : ads->loads) n += l.kind == qv::AdKind::Interstitial;
    return n;
  }
  /// The results' to-title button, pressed after a finished run.
  void toTitle() {
    WorldManager::isGameOver = true;
    hp().ToTitleB();
    frames(1);
  }

  qv::ScriptedAdProvider* ads = nullptr;
};

TEST_F(InterstitialTest, TheFirstFourRunsNeverAskAndTheFifthOrSixthShowsOne) {
  for (int run = 1; run <= 4; ++run) {
    if (run > 1) nextRun();
    EXPECT_EQ(manager().GetAdPlayNum(), run);
    EXPECT_EQ(qv::DeviceStorage::saves().loadInt("AdPlayNum"), run);
    EXPECT_TRUE(hp().ad == 4 || hp().ad == 5) << hp().ad;
    EXPECT_EQ(interstitialLoads(), 0) << "run " << run;
    EXPECT_FALSE(qv::Log::contains("インタースティシャル"));
  }
  // Run 5 asks when its draw is 4; run 6 always does (every draw is below 6).
  nextRun();
  if (hp().ad == 4) {
    EXPECT_EQ(interstitialLoads(), 1);
  } else {
    EXPECT_EQ(interstitialLoads(), 0);
    nextRun();
    EXPECT_EQ(manager().GetAdPlayNum(), 6);
    EXPECT_EQ(interstitialLoads(), 1);
  }
  EXPECT_TRUE(qv::Log::contains("インタースティシャル"));
  const int id = ads->lastLoad(qv::AdKind::Interstitial);
  EXPECT_EQ(ads->loads.back().unitId, "house-interstitial");
  ads->fill(id);
  frames(1);
  EXPECT_TRUE(qv::Log::contains("HandleAdLoaded event received"));

  toTitle();  // the interstitial goes up instead of the title
  EXPECT_TRUE(ads->wasShown(id));
  EXPECT_TRUE(qv::Log::contains("HandleAdOpened event received"));
  EXPECT_EQ(engine.activeScene()->name(), "SampleScene");
  toTitle();  // a second press while it is up changes nothing
  EXPECT_EQ(ads->shows.size(), 1u);
  EXPECT_EQ(engine.activeScene()->name(), "SampleScene");

  ads->closeEarly(id);  // an interstitial pays nothing: any close is the close
  frames(2);
  EXPECT_TRUE(qv::Log::contains("HandleAdClosed event received"));
  EXPECT_TRUE(ads->wasDestroyed(id));
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt("AdPlayNum"), 0);
  EXPECT_EQ(engine.activeScene()->name(), "StartScene");
}

TEST_F(InterstitialTest, SomeSavesShowItOnTheFifthRunOthersOnTheSixthAndTheRunStreamIsUntouched) {
  std::set<int> firstAsking;
  for (uint64_t seed = 1; seed <= 16; ++seed) {
    qv::DeviceStorage::saves().saveInt("AdPlayNum", 0);  // a fresh save's count
    engine.random().setSeed(seed * 7919);
    const int before = interstitialLoads();
    int asked = 0;
    for (int run = 1; run <= 6 && !asked; ++run) {
      nextRun();
      if (interstitialLoads() > before) asked = run;
    }
    firstAsking.insert(asked);
  }
  EXPECT_EQ(firstAsking, (std::set<int>{5, 6}));
  // The draw reads the run's random state and takes nothing from it.
  const qv::Random::State at = engine.random().state();
  manager().SaveAdPlayNum();
  const qv::Random::State after = engine.random().state();
  for (int i = 0; i < 4; ++i) EXPECT_EQ(after.s[i], at.s[i]);
}

TEST_F(InterstitialTest, NotDueGoesStraightToTheTitle) {
  toTitle();
  EXPECT_TRUE(ads->shows.empty());
  EXPECT_EQ(engine.activeScene()->name(), "StartScene");
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt("AdPlayNum"), 1);  // counting goes on
}

// Without this mend the results stayed on screen and the player was stuck.
TEST_F(InterstitialTest, DueButNotLoadedGoesToTheTitleAtOnce) {
  struct Case {
    const char* name;
    bool answerNoFill;  // the network said no, or has not answered yet
  };
  for (Case k : {Case{"no fill", true}, Case{"still loading", false}}) {
    qv::DeviceStorage::saves().saveInt("AdPlayNum", 9);
    nextRun();
    ASSERT_EQ(manager().GetAdPlayNum(), 10) << k.name;
    const int id = ads->lastLoad(qv::AdKind::Interstitial);
    ASSERT_NE(id, 0) << k.name;
    if (k.answerNoFill) ads->fail(id);
    frames(1);
    qv::Log::clear();
    toTitle();
    EXPECT_TRUE(qv::Log::contains("まだ読み込みができていない")) << k.name;
    EXPECT_FALSE(ads->wasShown(id)) << k.name;
    EXPECT_EQ(engine.activeScene()->name(), "StartScene") << k.name;
    // Not shown, so not reset: the next run asks again.
    EXPECT_EQ(qv::DeviceStorage::saves().loadInt("AdPlayNum"), 10) << k.name;
  }
}

// The built-in panel on the frozen results: counts on real time, then AdCloseB.
TEST_F(InterstitialTest, HousePanelOverTheResultsClosesToTheTitle) {
  qv::MobileAds::replaceProvider(
      std::make_unique<qv::HouseAdProvider>(scenes::houseAdLook(), scenes::houseAdCreatives()));
  qv::DeviceStorage::saves().saveInt("AdPlayNum", 7);
  nextRun();
  frames(1);
  qv::Time::setTimeScale(0);  // as the game over leaves it
  toTitle();
  ASSERT_NE(engine.find("AdOverlay"), nullptr);
  EXPECT_EQ(engine.find("AdCountdownText")->getComponent<qv::UIText>()->text, "あと 5 秒");
  EXPECT_EQ(engine.find("AdCloseB"), nullptr);
  EXPECT_EQ(engine.find("AdSkipB"), nullptr);  // an interstitial cannot be skipped
  step(5.1f);
  qv::GameObject* close = engine.find("AdCloseB");
  ASSERT_NE(close, nullptr);
  close->getComponent<qv::UIButton>()->tap();
  frames(2);
  EXPECT_EQ(engine.activeScene()->name(), "StartScene");
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt("AdPlayNum"), 0);
  EXPECT_EQ(engine.find("AdOverlay"), nullptr);
}

// Play again with an interstitial due: the advertisement first, then the title
// books the run and the next one starts without another tap.
TEST_F(InterstitialTest, PlayAgainShowsADueInterstitialBeforeTheNextRun) {
  qv::MobileAds::replaceProvider(
      std::make_unique<qv::HouseAdProvider>(scenes::houseAdLook(), scenes::houseAdCreatives()));
  qv::DeviceStorage::saves().saveInt("AdPlayNum", 7);
  nextRun();
  frames(1);
  qv::Time::setTimeScale(0);
  WorldManager::isGameOver = true;
  hp().RetryB();
  frames(1);
  ASSERT_NE(engine.find("AdOverlay"), nullptr);
  EXPECT_EQ(engine.activeScene()->name(), "SampleScene");  // still on the results under it
  step(5.1f);
  engine.find("AdCloseB")->getComponent<qv::UIButton>()->tap();
  frames(3);
  EXPECT_EQ(engine.activeScene()->name(), "SampleScene");
  EXPECT_FALSE(hp().gameOverStarted());  // a new run
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt("playnum"), 1);
  EXPECT_EQ(qv::DeviceStorage::saves().loadInt("AdPlayNum"), 1);  // counted from zero again
}

}  // namespace
