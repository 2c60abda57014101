// The run's pause (button, keys, controller Start, focus loss, count-in) and the
// settings page (levels, shake, fullscreen: in force at once, saved, and in
// force again at the next start).
#include <gtest/gtest.h>

#include "engine/present/audio_mix.h"
#include "engine/present/audio_source.h"
#include "engine/present/camera.h"
#include "engine/present/feedback_set.h"
#include "engine/ui/pointer_router.h"
#include "game/run/hp_manager.h"
#include "game/run/pause_manager.h"
#include "game/run/run_names.h"
#include "game/run/time_count.h"
#include "game/title/player_options.h"
#include "run_fixture.h"
#include "title_fixture.h"

namespace {

// Keys go through the test's own router and focus changes through the engine, so the pause is
// reached by the same routes as in play. pm is read for the count-in state only.
class PauseTest : public CalmRunSceneTest {
 protected:
  void SetUp() override {
    CalmRunSceneTest::SetUp();
    pm = engine.findComponent<PauseManager>();
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs with a null pm.
    ASSERT_NE(pm, nullptr);
  }
  // Down and up go out with no frame between them, so whatever a key does on either edge without
  // waiting for a frame can be checked right after the call.
  void key(const std::string& name) {
    router.keyDown(engine, name);
    router.keyUp(engine, name);
  }
  bool panelShown() { return engine.find("PauseShade") != nullptr; }
  PauseManager* pm = nullptr;
  qv::PointerRouter router;
};

}  // namespace

TEST_F(PauseTest, EachPauseKeyStopsTheRunAndTheCountInResumesIt) {
  // All three keys run in the same scene: each pass needs the run that the pass before resumed,
  // and SCOPED_TRACE tells which key failed.
  for (const char* k : {"P", "Escape", "PadStart"}) {
    SCOPED_TRACE(k);
    step(1);
    key(k);
    frames(1);
    ASSERT_TRUE(engine.paused());
    EXPECT_TRUE(panelShown());
    // Sampled once the pause holds. The comparisons below are exact, because a paused run may not
    // advance by even one small step.
    const double t = engine.clock().time;
    const glm::vec3 at = pos();
    press(object::RightButton);  // the run's buttons take no new press while paused
    step(2);
    EXPECT_EQ(engine.clock().time, t);
    EXPECT_EQ(pos(), at);
    EXPECT_FALSE(button("RightButton").isPressed());

    key(k);  // resume: the panel goes, a 3 s count-in holds the run still
    EXPECT_FALSE(panelShown());
    EXPECT_TRUE(pm->isCounting());
    auto* count = engine.find("CountIn")->getComponent<qv::UIText>();
    auto* tick = engine.find("CountSound")->getComponent<qv::AudioSource>();
    const int ticks = tick->playCount();
    EXPECT_EQ(count->text, "3");
    // The number is the time left, rounded up: 1.5 s into the 3 s leaves 1.5 and shows "2"; 2.9 s
    // in leaves 0.1 and shows "1"; the last 0.2 s passes the end at 3.1 s.
    step(1.5f);
    EXPECT_EQ(count->text, "2");
    step(1.4f);
    EXPECT_TRUE(engine.paused());
    EXPECT_EQ(engine.clock().time, t);
    EXPECT_EQ(count->text, "1");
    EXPECT_EQ(tick->playCount(), ticks + 2);  // "2" and "1"; "3" ticked when it came up
    step(0.2f);
    EXPECT_FALSE(engine.paused());
    EXPECT_EQ(engine.find("CountInShade"), nullptr);
    EXPECT_GT(engine.clock().time, t);
    EXPECT_TRUE(button("RightButton").interactable);
  }
}

TEST_F(PauseTest, FocusLossPausesAndAKeyDuringTheCountInGoesBackToThePanel) {
  step(0.5f);
  engine.sendApplicationFocus(false);
  frames(1);
  ASSERT_TRUE(engine.paused());
  EXPECT_TRUE(panelShown());
  engine.sendApplicationFocus(true);  // coming back does not resume by itself
  step(1);
  EXPECT_TRUE(engine.paused());
  button("ResumeB").tap();
  step(1);
  EXPECT_TRUE(pm->isCounting());
  key("P");
  EXPECT_TRUE(panelShown());
  EXPECT_FALSE(pm->isCounting());
  // Longer than a whole 3 s count-in, so one still running behind the panel would have resumed the
  // run by now.
  step(5);
  EXPECT_TRUE(engine.paused());
  engine.sendApplicationFocus(false);  // already paused: nothing changes
  EXPECT_TRUE(panelShown());
}

TEST_F(PauseTest, OnThePanelAResumesAndTheRunsButtonsTakeNoKeys) {
  // PadStart is used here, yet the panel takes PadA as well: what a key does depends on which
  // buttons are live, not on the key that paused.
  key("PadStart");
  frames(1);
  ASSERT_TRUE(panelShown());
  router.keyDown(engine, "PadA");  // held by the jump button in play, by つづける on the panel
  EXPECT_FALSE(button("JumpButton").isPressed());
  router.keyUp(engine, "PadA");
  EXPECT_FALSE(panelShown());
  EXPECT_TRUE(pm->isCounting());
  // The panel is already gone, but the count-in still holds the run, so its buttons must stay dead
  // until the count ends.
  router.keyDown(engine, "Left");
  EXPECT_FALSE(button("LeftButton").isPressed());
  router.keyUp(engine, "Left");
  // 0.2 s beyond the 3 s count-in, leaving a margin for the frame in which it ends.
  step(3.2f);
  ASSERT_FALSE(engine.paused());
  router.keyDown(engine, "PadA");  // in play again: A is the jump button's
  EXPECT_TRUE(button("JumpButton").isPressed());
  router.keyUp(engine, "PadA");
}

TEST_F(PauseTest, NoPauseOnceTheGameOverHasStarted) {
  auto* hp = engine.findWithTag(tag::HPmanage)->getComponent<HPmanager>();
  for (int i = 0; i < 3; ++i) {
    hp->Damage();
    step(0.6f);
  }
  // Without this the checks below could pass or fail for the wrong reason: they only mean
  // something once the game over is under way.
  ASSERT_TRUE(hp->gameOverStarted());
  // Both ways into a pause are tried, the key and the focus loss, since either could get past the
  // game over by itself.
  key("P");
  engine.sendApplicationFocus(false);
  frames(2);
  EXPECT_FALSE(engine.paused());
  EXPECT_FALSE(panelShown());
  EXPECT_EQ(engine.find("PauseB"), nullptr);  // the button goes with the run
}

TEST_F(PauseTest, TheSettingsPageOpensOverThePanelAndWorksWhilePaused) {
  key("P");
  frames(1);
  button("PauseSettingsB").tap();
  ASSERT_NE(engine.find("Settings"), nullptr);
  // Read before the tap, so the check is on the change of one step and not on a fixed default
  // level.
  const float music = options::current().musicVolume;
  button("MusicDownB").tap();
  EXPECT_FLOAT_EQ(options::current().musicVolume, music - options::kLevelStep);
  frames(1);
  // The page shows the level times ten. Rounding matters: 0.8 less 0.1 may be held as slightly
  // under 0.7, and cutting off the decimals would then show 6 instead of 7.
  EXPECT_EQ(engine.find("MusicValue")->getComponent<qv::UIText>()->text,
            std::to_string(static_cast<int>(std::lround((music - options::kLevelStep) * 10))));
  button("ResumeB").tap();  // hidden under the page, but resuming closes the page too
  EXPECT_EQ(engine.find("Settings"), nullptr);
}

// Runs on the plain run fixture with a router of its own, as no pause is involved. Each controller
// name must press the same on-screen button, and let go of it again on key up.
TEST_F(CalmRunSceneTest, ControllerButtonsHoldTheSameButtonsAsTheScreen) {
  qv::PointerRouter router;
  step(0.5f);
  const float x0 = pos().x;
  router.keyDown(engine, "PadRight");
  EXPECT_TRUE(button("RightButton").isPressed());
  step(0.5f);
  router.keyUp(engine, "PadRight");
  EXPECT_FALSE(button("RightButton").isPressed());
  EXPECT_GT(pos().x, x0 + 0.5f);
  router.keyDown(engine, "StickLeft");
  EXPECT_TRUE(button("LeftButton").isPressed());
  router.keyUp(engine, "StickLeft");
  for (const char* k : {"PadB", "PadDown", "StickDown"}) {
    router.keyDown(engine, k);
    EXPECT_TRUE(button("DownButton").isPressed()) << k;
    router.keyUp(engine, k);
  }
  // Lets the effect of the down presses pass before y0 is taken, so that the height compared below
  // is a resting one.
  step(0.5f);
  const float y0 = pos().y;
  router.keyDown(engine, "PadA");  // A jumps on release, like the on-screen button
  step(0.2f);
  EXPECT_NEAR(pos().y, y0, 0.05f);
  router.keyUp(engine, "PadA");
  step(0.2f);
  EXPECT_GT(pos().y, y0 + 0.3f);
}

namespace {
// The options act on process-wide state such as the audio mix and the window mode, so each test
// loads them at its start and puts the defaults back at its end.
class SettingsTest : public TitleSceneTest {
 protected:
  void SetUp() override {
    TitleSceneTest::SetUp();
    // Applied before the title is built, so the scene comes up with the options already in force.
    options::loadAndApply();
    openTitle();
  }
  void TearDown() override {
    options::PlayerOptions{}.apply();  // leave defaults for the next test
    TitleSceneTest::TearDown();
  }
  void tap(const std::string& name) {
    auto* b = find<qv::UIButton>(name);
    // ASSERT leaves only this helper, not the calling test: a missing button is reported by name
    // and the test carries on.
    ASSERT_NE(b, nullptr) << name;
    b->tap();
  }
  // The result of find is used unchecked, so the label must exist: call this only while the page
  // that holds it is open.
  std::string text(const std::string& name) { return find<qv::UIText>(name)->text; }
};
}  // namespace

TEST_F(SettingsTest, LevelsAreInForceAtOnceSavedAndInForceAtTheNextStart) {
  tap("SettingB");
  ASSERT_NE(engine.find("Settings"), nullptr);
  EXPECT_EQ(text("MusicValue"), "8");
  EXPECT_EQ(text("SoundValue"), "8");
  auto* music = find<qv::AudioSource>("TitleMusic");
  ASSERT_NE(music, nullptr);
  ASSERT_TRUE(music->music);
  // The source's own volume, which the music level never overwrites: what is heard is this value
  // times the level, so half the level gives full * 0.5.
  const float full = music->volume;
  // Three steps of 0.1 from the default 0.8 give 0.5. The sound level needs only two steps up to
  // reach 1.0, so its third tap tests the upper limit.
  for (int i = 0; i < 3; ++i) tap("MusicDownB");
  tap("SoundUpB");
  tap("SoundUpB");
  tap("SoundUpB");  // stops at 10
  EXPECT_EQ(text("MusicValue"), "5");
  EXPECT_EQ(text("SoundValue"), "10");
  EXPECT_FLOAT_EQ(qv::AudioMix::music(), 0.5f);
  EXPECT_FLOAT_EQ(music->effectiveVolume(), full * 0.5f);
  EXPECT_FLOAT_EQ(qv::AudioMix::sound(), 1.0f);
  // value_or(-1) turns a missing entry into a failure, as no valid level is negative.
  EXPECT_FLOAT_EQ(store().loadFloat(key::MusicVolume).value_or(-1), 0.5f);
  EXPECT_FLOAT_EQ(store().loadFloat(key::SoundVolume).value_or(-1), 1.0f);
  // Five taps would be enough to go from 5 to 0; the other seven check that the level stops there
  // and does not turn negative.
  for (int i = 0; i < 12; ++i) tap("MusicDownB");
  EXPECT_EQ(text("MusicValue"), "0");
  EXPECT_FLOAT_EQ(music->effectiveVolume(), 0.0f);

  // The next start: the defaults are in force until the saved values are loaded.
  options::PlayerOptions{}.apply();
  EXPECT_FLOAT_EQ(qv::AudioMix::music(), 0.8f);
  // The storage is closed between the two sessions, so the load below stands for a fresh start of
  // the program.
  qv::DeviceStorage::close();
  options::loadAndApply();
  EXPECT_FLOAT_EQ(qv::AudioMix::music(), 0.0f);
  EXPECT_FLOAT_EQ(qv::AudioMix::sound(), 1.0f);
}

TEST_F(SettingsTest, ShakeAndFullscreenSwitchAndAreRemembered) {
  tap("SettingB");
  EXPECT_EQ(text("ShakeBLabel"), "オン");
  EXPECT_EQ(text("FullscreenBLabel"), "オフ");
  tap("ShakeB");
  tap("FullscreenB");
  EXPECT_EQ(text("ShakeBLabel"), "オフ");
  EXPECT_EQ(text("FullscreenBLabel"), "オン");
  EXPECT_TRUE(qv::Screen::fullscreen());
  // Emptied first, so an empty list after the call can only mean that the shake was dropped.
  qv::EffectBus::clear();
  qv::EffectBus::shake(0.5f, 0.2f);
  EXPECT_TRUE(qv::EffectBus::shakes().empty());
  EXPECT_EQ(store().loadInt(key::ScreenShake).value_or(-1), 0);
  EXPECT_EQ(store().loadInt(key::Fullscreen).value_or(-1), 1);

  qv::Screen::setFullscreen(false);  // F11 in the window
  // The mode was changed without the page's button, so the label has to follow the window itself,
  // and it gets a few frames to do so.
  step(0.1f);
  EXPECT_EQ(text("FullscreenBLabel"), "オフ");

  options::PlayerOptions{}.apply();
  // The window was set back directly, which did not touch the saved 1, so loading brings
  // fullscreen on again.
  options::loadAndApply();
  EXPECT_FALSE(qv::EffectBus::shakeEnabled());
  EXPECT_TRUE(qv::Screen::fullscreen());
  qv::Screen::setFullscreen(false);
}

// Two kinds of repair: a level is moved to the nearest end of 0 to 1 (7.5 gives 1, -2 gives 0),
// while a window size that is too small or too large is replaced by 1280 x 720.
TEST_F(SettingsTest, DamagedOrOutOfRangeSavedValuesFallBackToUsableOnes) {
  store().saveFloat(key::MusicVolume, 7.5f);
  store().saveFloat(key::SoundVolume, -2.0f);
  store().saveInt(key::WindowW, 100);
  store().saveInt(key::WindowH, 100000);
  const options::PlayerOptions o = options::PlayerOptions::load();
  EXPECT_FLOAT_EQ(o.musicVolume, 1.0f);
  EXPECT_FLOAT_EQ(o.soundVolume, 0.0f);
  EXPECT_EQ(o.windowW, 1280);
  EXPECT_EQ(o.windowH, 720);
}

TEST_F(SettingsTest, EscapeOrAControllersBClosesTheOpenDialog) {
  qv::PointerRouter router;
  const struct {
    const char* opens;
    const char* dialog;
  } cases[] = {
      {"SettingB", "Settings"}, {"ShopB", "ShopPanel"}, {"AsobikataB", "Asobikata1"}, {"CreditB", "Credit"}};
  // Both keys go through all four dialogs in one scene, so a dialog that failed to close would
  // also get in the way of the next pass.
  for (const char* k : {"Escape", "PadB"}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(k) + " " + c.opens);
      tap(c.opens);
      // Must hold before the key is sent, or the check for a closed dialog would pass without one
      // ever having opened.
      ASSERT_NE(engine.find(c.dialog), nullptr);
      router.keyDown(engine, k);
      router.keyUp(engine, k);
      EXPECT_EQ(engine.find(c.dialog), nullptr);
    }
  }
}

TEST_F(SettingsTest, TheLinksStayOnThePage) {
  tap("SettingB");
  tap("AnketoB");
  tap("TwitterB");
  tap("YoutubeB");
  EXPECT_EQ(browser->opened.size(), 3u);
  tap("SettingsClose");
  EXPECT_EQ(engine.find("Settings"), nullptr);
}
