// The daily rewarded advertisement on the title: the lock by the whole date,
// the reward paid through the counting display, and the ways an advertisement
// can fail to come (no fill, closed early), which must give the title back.
#include <memory>

#include "engine/core/main_thread.h"
#include "engine/platform/calendar.h"
#include "engine/platform/scripted_ads.h"
#include "engine/present/audio_source.h"
#include "engine/ui/house_ads.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"
#include "game/online/banner_manager.h"
#include "game/scenes/house_ads.h"
#include "game/title/button_manager.h"
#include "title_fixture.h"

namespace {

// Replaces the advertisement provider and the calendar with scripted ones, so that a test decides
// when a load succeeds and what day it is. SetUp hands over ownership and keeps raw pointers for
// control. Once a test installs another provider, as the house panel tests do, ads no longer
// stands for the one in use. banner and bm stay null until open has run.
class TitleRewardTest : public TitleSceneTest {
 protected:
  void SetUp() override {
    TitleSceneTest::SetUp();
    // Main-thread queue, log and advertisement session are reached through statics, so what an
    // earlier test in this process left there would carry over.
    qv::MainThread::clear();
    qv::Log::clear();
    qv::MobileAds::resetSession();
    auto p = std::make_unique<qv::ScriptedAdProvider>();
    ads = p.get();
    qv::MobileAds::replaceProvider(std::move(p));
    auto c = std::make_unique<qv::FixedCalendar>(qv::CalendarDate{2026, 3, 3});
    calendar = c.get();
    qv::CalendarClock::replace(std::move(c));
  }
  void TearDown() override {
    qv::MobileAds::replaceProvider(nullptr);
    qv::CalendarClock::replace(nullptr);
    TitleSceneTest::TearDown();
  }
  // Looks both managers up again after each load, because a reloaded title has new objects. A
  // failed ASSERT leaves only this function, not the test that called it.
  void open() {
    openTitle();
    banner = find<BannerManager>("BannerManager");
    bm = find<ButtonManager>("ButtonManager");
    ASSERT_NE(banner, nullptr);
    ASSERT_NE(bm, nullptr);
  }
  // Asks through bm, not by name: a hidden button would not be found, and its state could not be
  // read.
  bool rewardButtonShown() const { return bm->rewButton->activeSelf(); }
  bool active(const char* name) {
    // engine.find sees active objects only.
    return engine.find(name) != nullptr;
  }
  // Dereferences the result unchecked, so the title must be open with its music object active.
  qv::AudioSource& music() { return *find<qv::AudioSource>("TitleMusic"); }
  // Reaches active buttons only, so a tap also proves that the button is on show. On failure the
  // ASSERT returns from here and the test goes on.
  void tap(const char* name) {
    auto* b = find<qv::UIButton>(name);
    ASSERT_NE(b, nullptr) << name;
    b->tap();
  }
  /// The dialog's Yes, and the advertisement served (it shows on the next frame).
  int acceptAndServe() {
    tap("RewardB");
    tap("YesB");
    // Yes has just asked for a load, so the last rewarded one is this one. The id is returned so
    // that the caller can end or close the same advertisement.
    const int id = ads->lastLoad(qv::AdKind::Rewarded);
    ads->fill(id);
    step(0.1f);
    return id;
  }
  // The title must be open and the reward button on show. The last step gives the title frames in
  // which to act on the result.
  void earnReward() {
    const int id = acceptAndServe();
    ads->watchToEnd(id);
    step(0.1f);
  }

  qv::ScriptedAdProvider* ads = nullptr;
  qv::FixedCalendar* calendar = nullptr;
  BannerManager* banner = nullptr;
  ButtonManager* bm = nullptr;
};

TEST_F(TitleRewardTest, FreshInstallShowsTheButtonAndStartsTheServiceOncePerProcess) {
  open();
  EXPECT_TRUE(rewardButtonShown());
  EXPECT_TRUE(WorldManager::isbannerLoad);
  EXPECT_EQ(ads->starts, 1);
  open();  // back from a run: the service is not started again
  EXPECT_EQ(ads->starts, 1);
  // The log was cleared in SetUp, so a single entry over two visits is a second sign that the
  // start ran once.
  EXPECT_EQ(qv::Log::count("once"), 1u);
}

TEST_F(TitleRewardTest, YesShowsTheWaitPanelThenTheAdvertisementWithTheMusicPaused) {
  open();
  tap("RewardB");
  tap("YesB");
  EXPECT_FALSE(bm->RewardPanel->activeSelf());
  EXPECT_TRUE(active("WaitPanel"));
  ASSERT_EQ(ads->loads.size(), 1u);
  EXPECT_EQ(ads->loads[0].unitId, "house-rewarded");
  step(0.5f);  // not loaded yet: nothing shown, the music plays on
  EXPECT_TRUE(ads->shows.empty());
  EXPECT_TRUE(music().isPlaying());
  ads->fill(ads->loads[0].adId);
  step(0.1f);
  EXPECT_EQ(ads->shows, std::vector<int>{ads->loads[0].adId});
  EXPECT_TRUE(music().isPaused());
  // Another 30 frames with the advertisement up must not lead to a second show call.
  step(0.5f);
  EXPECT_EQ(ads->shows.size(), 1u);  // shown once
}

TEST_F(TitleRewardTest, EarnedRewardHidesTheButtonAtOnceAndForTheRestOfTheDay) {
  open();
  const int playsBefore = music().playCount();
  earnReward();
  EXPECT_TRUE(qv::Log::contains("報酬獲得！"));
  EXPECT_FALSE(active("WaitPanel"));
  EXPECT_TRUE(active("OKPanel"));
  EXPECT_FALSE(rewardButtonShown());
  EXPECT_TRUE(music().isPlaying());
  // After a reward the music is played anew, which raises the count by one; after an early close
  // it is resumed and the count stays.
  EXPECT_EQ(music().playCount(), playsBefore + 1);
  EXPECT_TRUE(ads->wasDestroyed(ads->lastLoad(qv::AdKind::Rewarded)));
  // The date is saved in three parts, and the lock needs them all: day and month are both 3 here,
  // and would match again a year later.
  EXPECT_EQ(store().loadInt("day"), 3);
  EXPECT_EQ(store().loadInt("month"), 3);
  EXPECT_EQ(store().loadInt("year"), 2026);
  open();  // a later visit the same day
  EXPECT_FALSE(rewardButtonShown());
}

TEST_F(TitleRewardTest, TheLockHoldsForTheWholeDateOnly) {
  open();
  earnReward();
  struct Case {
    qv::CalendarDate date;
    bool shown;
  };
  // The reward was taken on 3 March 2026. The cases after the first change one part of the date
  // each, and one differing part is enough to bring the button back. 3 February lies before the
  // reward and still shows it, so the dates are compared for equality, not for order.
  for (Case k : {Case{{2026, 3, 3}, false}, Case{{2026, 3, 4}, true}, Case{{2026, 4, 3}, true},
                 Case{{2027, 3, 3}, true}, Case{{2026, 2, 3}, true}}) {
    // Set before open, since the new title decides from the date whether to show the button.
    calendar->date = k.date;
    open();
    EXPECT_EQ(rewardButtonShown(), k.shown) << k.date.year << "-" << k.date.month << "-" << k.date.day;
  }
}

TEST_F(TitleRewardTest, OkCountsExactly2000OntoTheDisplayAndSavesThem) {
  // Saved before the title opens, so that the title starts from 100 and not from an empty store.
  store().saveInt("TotalMoney", 100);
  open();
  earnReward();
  tap("OKB");
  EXPECT_FALSE(active("OKPanel"));
  EXPECT_EQ(find<qv::AudioSource>("RewardOKSound")->playCount(), 1);
  // The full sum is in the store right after the tap, 100 + 2000, while the display is still
  // counting. Leaving the title in mid-count therefore costs no points.
  EXPECT_EQ(store().loadInt("TotalMoney"), 2100);
  step(0.3f);  // the display counts up over a second
  const int mid = std::stoi(find<qv::UIText>("PointsText")->text);
  EXPECT_GT(mid, 100);
  EXPECT_LT(mid, 2100);
  // With the 0.3 s above this makes 78 frames, past the one-second count.
  step(1.0f);
  EXPECT_EQ(find<qv::UIText>("PointsText")->text, "2100");
}

TEST_F(TitleRewardTest, OkStopsAtTheCap) {
  // 998500 + 2000 would be 1000500, so both the store and the display must end at 999999.
  store().saveInt("TotalMoney", 998500);
  open();
  earnReward();
  tap("OKB");
  step(1.2f);
  EXPECT_EQ(store().loadInt("TotalMoney"), 999999);
  EXPECT_EQ(find<qv::UIText>("PointsText")->text, "999999");
}

// Without these mends the wait panel stayed up and the music paused for good.
TEST_F(TitleRewardTest, NoFillGivesTheTitleBackWithANoticeAndTheDayOpen) {
  open();
  tap("RewardB");
  tap("YesB");
  ads->fail(ads->lastLoad(qv::AdKind::Rewarded));
  step(0.1f);
  EXPECT_FALSE(active("WaitPanel"));
  EXPECT_TRUE(active("NoAdNotice"));
  EXPECT_TRUE(music().isPlaying());
  EXPECT_TRUE(rewardButtonShown());
  // The day is written for an earned reward only, so a failed load must leave no key behind.
  EXPECT_FALSE(store().hasKey("day"));
  step(3.0f);
  EXPECT_FALSE(active("NoAdNotice"));  // brief
  // The player may try again in the same visit, and this time it pays.
  earnReward();
  // The second try asks for a load of its own; the failed one is not used again.
  EXPECT_EQ(ads->loads.size(), 2u);
  EXPECT_TRUE(active("OKPanel"));
  EXPECT_EQ(store().loadInt("day"), 3);
}

TEST_F(TitleRewardTest, ClosedEarlyPaysNothingResumesTheMusicAndKeepsTheDayOpen) {
  store().saveInt("TotalMoney", 500);
  open();
  const int id = acceptAndServe();
  // Without a pause at this point, the check for playing music further down would prove nothing.
  ASSERT_TRUE(music().isPaused());
  const int playsBefore = music().playCount();
  ads->closeEarly(id);
  step(0.1f);
  EXPECT_FALSE(active("WaitPanel"));
  EXPECT_FALSE(active("OKPanel"));
  EXPECT_TRUE(active("NoAdNotice"));
  EXPECT_TRUE(music().isPlaying());
  EXPECT_EQ(music().playCount(), playsBefore);  // resumed where it was, not restarted
  EXPECT_TRUE(rewardButtonShown());
  EXPECT_FALSE(store().hasKey("day"));
  EXPECT_EQ(store().loadInt("TotalMoney"), 500);
  EXPECT_FALSE(qv::Log::contains("報酬獲得！"));
}

// The built-in panels through the real title: count, close button, reward.
TEST_F(TitleRewardTest, HousePanelCountsDownThenItsCloseButtonPays) {
  qv::Settings::setForTesting({{"ads.rewarded_seconds", "3"}});
  qv::MobileAds::replaceProvider(
      std::make_unique<qv::HouseAdProvider>(scenes::houseAdLook(), scenes::houseAdCreatives()));
  // The seconds were read while the provider was being built, so the setting can go now and the
  // count still starts at 3.
  qv::Settings::setForTesting({});
  open();
  tap("RewardB");
  tap("YesB");
  step(0.1f);
  ASSERT_TRUE(active("AdOverlay"));
  // The seconds left are rounded up: about 2.9 shows as 3 here, and about 1.9 shows as 2 after the
  // next step.
  EXPECT_EQ(find<qv::UIText>("AdCountdownText")->text, "最後まで見ると報酬 あと 3 秒");
  EXPECT_FALSE(active("AdCloseB"));
  EXPECT_TRUE(active("AdSkipB"));
  step(1.0f);
  EXPECT_EQ(find<qv::UIText>("AdCountdownText")->text, "最後まで見ると報酬 あと 2 秒");
  // Brings the total to 3.2 s, past the 3 s set above, when the close button takes the place of
  // the skip button.
  step(2.1f);
  EXPECT_TRUE(active("AdCloseB"));
  EXPECT_FALSE(active("AdSkipB"));
  EXPECT_FALSE(active("OKPanel"));  // paid on close, not before
  tap("AdCloseB");
  step(0.1f);
  EXPECT_FALSE(active("AdOverlay"));
  EXPECT_TRUE(active("OKPanel"));
  EXPECT_FALSE(rewardButtonShown());
}

TEST_F(TitleRewardTest, HousePanelSkippedPaysNothing) {
  qv::MobileAds::replaceProvider(
      std::make_unique<qv::HouseAdProvider>(scenes::houseAdLook(), scenes::houseAdCreatives()));
  open();
  tap("RewardB");
  tap("YesB");
  step(2.0f);
  // tap finds active buttons only, so after 2 s the count must still be running for this to work.
  tap("AdSkipB");
  step(0.1f);
  EXPECT_FALSE(active("AdOverlay"));
  EXPECT_FALSE(active("OKPanel"));
  EXPECT_TRUE(active("NoAdNotice"));
  EXPECT_TRUE(rewardButtonShown());
  EXPECT_TRUE(music().isPlaying());
}

TEST_F(TitleRewardTest, TheBannerRoutineLoadsTheBannerUnitAndDestroyBannerTakesItDown) {
  open();
  banner->DestroyBanner();  // none yet: nothing to say
  EXPECT_FALSE(qv::Log::contains("Destroying banner ad."));
  banner->RequestBanner();
  const int id = ads->lastLoad(qv::AdKind::Banner);
  ASSERT_NE(id, 0);
  EXPECT_EQ(ads->loads.back().unitId, "house-banner");
  ads->fill(id);
  step(0.1f);
  EXPECT_TRUE(ads->wasShown(id));  // a banner goes up once loaded
  banner->DestroyBanner();
  EXPECT_TRUE(qv::Log::contains("Destroying banner ad."));
  EXPECT_TRUE(ads->wasDestroyed(id));
}

TEST(AdSettings, CountsAndProviderComeFromSettingsAndBadValuesAreReported) {
  // A plain TEST has no fixture, so it silences the log here and puts settings and provider back
  // itself at the end.
  qv::Log::setEcho(false);
  struct Case {
    const char* seconds;
    float expected;
    bool reported;
  };
  // 12 is taken as given. 0 and 61 are out of range and 3s is not a plain number; these fall back
  // to 5 seconds with one log entry each.
  for (Case k : {Case{"12", 12, false}, Case{"0", 5, true}, Case{"61", 5, true}, Case{"3s", 5, true},
                 Case{"", 5, false}}) {
    // Cleared for each case, so that the size below counts the reports of this case alone.
    qv::Log::clear();
    qv::Settings::setForTesting({{"ads.interstitial_seconds", k.seconds}});
    EXPECT_FLOAT_EQ(scenes::houseAdLook().interstitialSeconds, k.expected) << k.seconds;
    EXPECT_EQ(qv::Log::recent().size(), k.reported ? 1u : 0u) << k.seconds;
  }
  qv::Settings::setForTesting({{"ads.provider", "elsewhere"}});
  qv::Log::clear();
  scenes::installAdvertising();
  EXPECT_EQ(qv::Log::recent().size(), 1u);  // unknown: said so, and the house panels serve
  // The cast gives null for any other provider type, so this checks which one was installed.
  EXPECT_NE(dynamic_cast<qv::HouseAdProvider*>(&qv::MobileAds::provider()), nullptr);
  qv::Settings::setForTesting({{"ads.provider", "no_fill"}});
  scenes::installAdvertising();
  EXPECT_NE(dynamic_cast<qv::NoFillAdProvider*>(&qv::MobileAds::provider()), nullptr);
  qv::Settings::setForTesting({});
  qv::MobileAds::replaceProvider(nullptr);
}

}  // namespace
