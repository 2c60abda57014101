// The advertising layer: ad objects, events delivered on the main thread at a
// frame boundary (and dropped once their ad is gone), the never-filling
// provider, the house panels (real-time count, close after it, reward only for
// a full view, on top of every other button), and the calendar clock.
#include "engine/platform/advertising.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>

#include "../target_skips.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread.h"
#include "engine/platform/calendar.h"
#include "engine/platform/scripted_ads.h"
#include "engine/present/camera.h"
#include "engine/ui/house_ads.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/rect_layout.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_text.h"

using namespace qv;

namespace {

// Each test runs against its own engine whose "menu" scene is one screen-wide button, so menuTaps
// tells whether a tap got past an ad. A test installs a provider, hooks an ad's events into the
// events list and then steps frames, because events are delivered only while a frame runs. The
// provider, the main-thread queue and the ad session are reached through static calls and outlive
// a test, so SetUp clears them and TearDown takes the provider out again.
class AdsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Callbacks still queued by an earlier test may capture that test's fixture, which no longer
    // exists, so they must go before the first frame.
    MainThread::clear();
    MobileAds::resetSession();
    Screen::setSize(1920, 1080);
    engine.registerScene("menu", [this](Scene& s) {
      // A full-screen menu button: any tap that reaches it counts.
      GameObject& canvas = s.create("Canvas");
      canvas.addComponent<Canvas>();
      GameObject& b = canvas.createChild("MenuButton");
      auto& r = b.addComponent<RectTransform>();
      // Anchors at opposite corners with a zero sizeDelta stretch the button over its whole
      // parent, whatever the canvas size.
      r.anchorMin = {0, 0};
      r.anchorMax = {1, 1};
      r.sizeDelta = {0, 0};
      b.addComponent<UIButton>().onClick.push_back([this] { ++menuTaps; });
    });
    engine.registerScene("other", [](Scene& s) { s.create("Nothing"); });
    ASSERT_TRUE(engine.loadNow("menu"));
  }
  void TearDown() override { MobileAds::replaceProvider(nullptr); }
  void frames(int n) {
    for (int i = 0; i < n; ++i) engine.frame(1.0f / 60);
  }
  // Adding 0.5 rounds to the nearest frame instead of cutting off: 1.05 s is 63 frames even if the
  // float product lands just under 63.
  void seconds(float s) { frames(static_cast<int>(s * 60 + 0.5f)); }
  // MobileAds takes ownership, so the returned reference is good only until the next
  // replaceProvider call, TearDown's included.
  ScriptedAdProvider& scripted() {
    auto p = std::make_unique<ScriptedAdProvider>();
    ScriptedAdProvider& ref = *p;
    MobileAds::replaceProvider(std::move(p));
    return ref;
  }
  // The single creative leaves no choice of what is shown, and the short counts keep the number of
  // simulated frames low. The texts carry {n}, which the panel fills with the seconds left.
  HouseAdProvider& house(float interstitial = 3, float rewarded = 4) {
    HouseAdLook look;
    look.shadeSprite = "white";
    look.countdown = "{n} s";
    look.rewardCountdown = "reward in {n} s";
    look.rewardReady = "reward ready";
    look.interstitialSeconds = interstitial;
    look.rewardedSeconds = rewarded;
    auto p = std::make_unique<HouseAdProvider>(look, std::vector<HouseAdCreative>{{"pic", "Head", "Body"}});
    HouseAdProvider& ref = *p;
    MobileAds::replaceProvider(std::move(p));
    return ref;
  }
  /// A finger down and up at the centre of an object's rectangle.
  void tapAt(const char* name) {
    // The name only picks the point. The router decides who receives the tap, so a covered object
    // can be aimed at while something above it is hit.
    GameObject* o = engine.find(name);
    ASSERT_NE(o, nullptr) << name;
    const glm::vec2 at = RectLayout::rectOf(*o).centre();
    router.pointerDown(engine, 0, at);
    router.pointerUp(engine, 0, at);
  }
  /// Records every event of an ad in order.
  void record(AdObject& ad) {
    ad.onAdLoaded.push_back([this] { events.push_back("loaded"); });
    ad.onAdFailedToLoad.push_back([this](const std::string& m) { events.push_back("failed:" + m); });
    ad.onAdOpening.push_back([this] { events.push_back("opening"); });
    ad.onAdClosed.push_back([this] { events.push_back("closed"); });
    ad.onUserEarnedReward.push_back([this](const AdReward&) { events.push_back("reward"); });
  }

  Engine engine{1};
  PointerRouter router;
  std::vector<std::string> events;
  int menuTaps = 0;
};

TEST_F(AdsTest, EventsArriveOnTheMainThreadAtTheNextFrameAndNotForADestroyedAd) {
  QV_SKIP_IN_BROWSER("threads");
  ScriptedAdProvider& p = scripted();
  InterstitialAd ad("unit-a");
  record(ad);
  ad.load();
  EXPECT_FALSE(ad.show());  // not loaded yet
  std::thread::id handlerThread;
  // Added after load(), yet still called, since handlers are looked up when the event is
  // delivered.
  ad.onAdLoaded.push_back([&] { handlerThread = std::this_thread::get_id(); });
  const int id = p.lastLoad(AdKind::Interstitial);
  std::thread network([&p, id] { p.fill(id); });
  // Joining first makes the empty list below meaningful: fill() has certainly returned, and still
  // no handler has run.
  network.join();
  EXPECT_TRUE(events.empty());  // nothing runs inside the provider's call
  // The loaded state changes together with the delivered event, not when the provider reports the
  // fill.
  EXPECT_FALSE(ad.isLoaded());
  frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"loaded"});
  EXPECT_EQ(handlerThread, std::this_thread::get_id());
  ASSERT_TRUE(ad.isLoaded());
  EXPECT_TRUE(ad.show());
  frames(1);
  p.closeEarly(id);
  ad.destroy();  // gone before the close is delivered
  frames(1);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));
  EXPECT_TRUE(p.wasDestroyed(id));
  EXPECT_FALSE(ad.show());
  ad.load();  // a destroyed ad asks for nothing more
  // The count is still the one from the first load(), so the second request never reached the
  // provider.
  EXPECT_EQ(p.loads.size(), 1u);
}

TEST_F(AdsTest, AHandlerMayDeleteItsOwnAdAndTheRestAreSkipped) {
  ScriptedAdProvider& p = scripted();
  auto ad = std::make_unique<RewardedAd>("unit-r");
  int later = 0;
  // Resetting the pointer destroys the handler list while it is being walked, along with the
  // running lambda itself. Delivery therefore has to notice that the ad is gone before it goes on
  // to the second handler.
  ad->onAdFailedToLoad.push_back([&](const std::string&) { ad.reset(); });
  ad->onAdFailedToLoad.push_back([&](const std::string&) { ++later; });
  ad->load();
  p.fail(p.lastLoad(AdKind::Rewarded));
  frames(1);
  EXPECT_EQ(ad, nullptr);
  EXPECT_EQ(later, 0);
}

TEST_F(AdsTest, TheDefaultProviderNeverFillsAndTheServiceStartsOnTheMainThread) {
  bool started = false;
  MobileAds::initialize([&] { started = true; });
  EXPECT_FALSE(started);
  frames(1);
  EXPECT_TRUE(started);
  EXPECT_TRUE(MobileAds::isInitialized());
  RewardedAd ad("any");
  record(ad);
  ad.load();
  frames(1);
  EXPECT_EQ(events, std::vector<std::string>{"failed:no fill"});
  EXPECT_FALSE(ad.isLoaded());
  // An exact count works because SetUp resets the session's statistics.
  EXPECT_EQ(MobileAds::stats().failedToLoad, 1);
}

TEST_F(AdsTest, HouseInterstitialCountsOnRealTimeAndClosesOnlyAfterIt) {
  house(3);
  InterstitialAd ad("unit-i");
  record(ad);
  ad.load();
  frames(1);
  ASSERT_TRUE(ad.show());
  engine.clock().timeScale = 0;  // a frozen game clock does not stop the count
  frames(1);
  ASSERT_NE(engine.find("AdOverlay"), nullptr);
  EXPECT_EQ(engine.find("AdCountdownText")->getComponent<UIText>()->text, "3 s");
  EXPECT_EQ(engine.find("AdCloseB"), nullptr);
  EXPECT_EQ(engine.find("AdSkipB"), nullptr);
  tapAt("AdCountdown");  // the shade takes taps: the menu under it gets none
  seconds(1.05f);
  // About 1.05 of the 3 seconds have passed, leaving roughly 1.9, which the text rounds up to 2.
  // The next 2 seconds take the total past 3.
  EXPECT_EQ(engine.find("AdCountdownText")->getComponent<UIText>()->text, "2 s");
  seconds(2.0f);
  ASSERT_NE(engine.find("AdCloseB"), nullptr);
  EXPECT_EQ(engine.find("AdCountdown"), nullptr);  // the count is done, its plate gone
  tapAt("AdCloseB");                               // hit first: the close button is on top of everything
  frames(2);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
  EXPECT_EQ(engine.find("AdOverlay"), nullptr);
  EXPECT_EQ(menuTaps, 0);
  // The same button covers the whole screen, so this tap shows that the earlier zero came from the
  // overlay and not from a dead button.
  tapAt("MenuButton");
  EXPECT_EQ(menuTaps, 1);  // and the menu works again
}

TEST_F(AdsTest, HouseRewardedPaysOnlyAfterAFullCountAndThenCloses) {
  struct Case {
    const char* name;
    float watch;  // seconds before the viewer leaves
    const char* button;
    std::vector<std::string> expected;
  };
  // With a 4 second count, leaving after 1.0 s finds the skip button and earns nothing. After 4.1
  // s, or 246 frames, the close button has taken its place, and the reward comes before the close.
  const Case cases[] = {
      {"skipped", 1.0f, "AdSkipB", {"loaded", "opening", "closed"}},
      {"watched", 4.1f, "AdCloseB", {"loaded", "opening", "reward", "closed"}},
  };
  for (const Case& k : cases) {
    house(3, 4);
    events.clear();
    RewardedAd ad("unit-r");
    record(ad);
    ad.load();
    frames(1);
    ASSERT_TRUE(ad.show()) << k.name;
    frames(1);
    EXPECT_EQ(engine.find("AdCountdownText")->getComponent<UIText>()->text, "reward in 4 s") << k.name;
    seconds(k.watch);
    tapAt(k.button);
    frames(2);
    EXPECT_EQ(events, k.expected) << k.name;
    EXPECT_EQ(engine.find("AdOverlay"), nullptr) << k.name;
  }
}

TEST_F(AdsTest, HousePanelLeavesWithItsSceneOrItsAd) {
  house();
  {
    RewardedAd ad("unit-r");
    record(ad);
    ad.load();
    frames(1);
    ad.show();
    seconds(5);  // the reward was earned, but the scene goes before the close
    // The count of 4 seconds is over, but no "reward" is expected below: it is paid when the
    // viewer presses close, and a scene change gives only "closed".
    engine.load("other");
    frames(2);
    EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening", "closed"}));
    EXPECT_EQ(engine.find("AdOverlay"), nullptr);
  }
  events.clear();
  // The second half needs a scene again that the panel can be shown in and that stays while the ad
  // itself is destroyed.
  ASSERT_TRUE(engine.loadNow("menu"));
  InterstitialAd ad("unit-i");
  record(ad);
  ad.load();
  frames(1);
  ad.show();
  frames(1);
  ad.destroy();
  frames(2);
  EXPECT_EQ(engine.find("AdOverlay"), nullptr);
  EXPECT_EQ(events, (std::vector<std::string>{"loaded", "opening"}));  // a destroyed ad says nothing more
}

TEST_F(AdsTest, HouseBannerShowsItselfOnceLoadedAndGoesWhenDestroyed) {
  house();
  auto banner = std::make_unique<BannerView>("unit-b");
  // No show() follows: a banner appears by itself once its load has been delivered.
  banner->load();
  frames(2);
  EXPECT_TRUE(banner->isShowing());
  EXPECT_NE(engine.find("AdBanner"), nullptr);
  banner.reset();
  frames(1);
  EXPECT_EQ(engine.find("AdBanner"), nullptr);
}

TEST(CalendarClock, ParsesOnlyRealDates) {
  struct Case {
    const char* text;
    bool ok;
  };
  // The leap year cases cover the century rule: 2000 divides by 400 and has a 29 February, 1900
  // does not. The others check the shape, which must be exactly four, two and two digits, so a
  // sign, a missing zero or a trailing character is refused.
  for (Case k : {Case{"2026-12-24", true}, Case{"2024-02-29", true}, Case{"2026-02-29", false},
                 Case{"2000-02-29", true}, Case{"1900-02-29", false}, Case{"2026-04-31", false},
                 Case{"2026-13-01", false}, Case{"2026-1-01", false}, Case{"2026-01-01x", false},
                 Case{"+026-01-01", false}, Case{"", false}}) {
    EXPECT_EQ(CalendarClock::parse(k.text).has_value(), k.ok) << k.text;
  }
  EXPECT_EQ(CalendarClock::parse("2026-12-24"), (CalendarDate{2026, 12, 24}));
  CalendarClock::replace(std::make_unique<FixedCalendar>(CalendarDate{2030, 1, 2}));
  EXPECT_EQ(CalendarClock::current().today(), (CalendarDate{2030, 1, 2}));
  // The clock is shared by the whole process, so the fixed date is taken out again. The real date
  // can't be known here, hence only a lower bound on the year.
  CalendarClock::replace(nullptr);
  EXPECT_GE(CalendarClock::current().today().year, 2024);
}

}  // namespace
