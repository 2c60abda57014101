// The autoplayer as a demo: run after run through the title, the results and the
// advertisement, headless and in a window alike, until a player takes over.
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <string>

#include "e2e_support.h"

namespace {

int field(const std::string& json, const std::string& key) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
  return std::stoi(m[1]);
}

int runs(const std::string& json) {
  std::smatch m;
  if (!std::regex_search(json, m, std::regex("\"run_scores\":\\[([0-9,]*)\\]"))) return -1;
  const std::string list = m[1];
  return list.empty() ? 0 : static_cast<int>(std::count(list.begin(), list.end(), ',')) + 1;
}

// The figures of a recorded session, played back headless.
std::string replayed(const e2e::Scratch& scratch, const std::string& file) {
  const e2e::RunResult r =
      e2e::quiver("--headless --replay " + file + " --data-dir " + scratch.path("replay"));
  EXPECT_EQ(r.status, 0) << r.out;
  return r.out;
}

TEST(AttractMode, HeadlessFromTheTitlePlaysRunAfterRunThroughTheAdvertisement) {
  e2e::Scratch scratch;
  const e2e::RunResult r = e2e::quiver("--headless --bot --seconds 300 --seed 5" + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_GE(field(r.out, "title_visits"), 3) << r.out;
  EXPECT_GE(runs(r.out), 2) << r.out;
  // The fifth or sixth run ends in an advertisement; the demo closes it and goes on.
  const e2e::RunResult l =
      e2e::quiver("--headless --bot --seconds 900 --seed 5 --data-dir " + scratch.path("longer"));
  ASSERT_EQ(l.status, 0) << l.out;
  ASSERT_GE(runs(l.out), 7) << l.out;
  EXPECT_GE(field(l.out, "ads_opened"), 1) << l.out;
  EXPECT_EQ(field(l.out, "ads_closed"), field(l.out, "ads_opened")) << l.out;
  EXPECT_GE(field(l.out, "title_visits"), runs(l.out)) << l.out;
}

// The window's own loop, drawing every frame on a fixed step (as a screenshot
// run does), waits as long as the headless run: its recording visits the title
// as often.
TEST(AttractMode, AWindowOnAFixedStepVisitsTheTitleAsOften) {
  e2e::Scratch scratch;
  const std::string rec = scratch.path("window.qvr");
  const e2e::RunResult r = e2e::quiver("--bot --seconds 300 --seed 5 --screenshot " +
                                       scratch.path("last.png") + " --record " + rec + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  const std::string figures = replayed(scratch, rec);
  EXPECT_GE(field(figures, "title_visits"), 3) << figures;
  EXPECT_GE(runs(figures), 2) << figures;
}

// A key pressed in a real window under Xvfb: the demo lets go and walks back to
// the title through the pause panel, and stays there.
TEST(AttractMode, APlayersKeyInAWindowHandsControlBackToTheTitle) {
  if (std::system("command -v xvfb-run >/dev/null 2>&1 && command -v xdotool >/dev/null 2>&1") != 0)
    GTEST_SKIP() << "xvfb-run or xdotool is not installed";
  e2e::Scratch scratch;
  const std::string rec = scratch.path("window.qvr");
  // The demo starts a run 2.5 s in; the key comes during it, 5 s after the window
  // shows (the pointer is put over it first: without a window manager, keys go
  // where it is).
  const std::string script =
      scratch.file("play.sh", std::string(QUIVER_BIN) + " --bot --seconds 10 --seed 5 --record " + rec +
                                  scratch.dataArg() +
                                  " & timeout 8 xdotool search --sync --class quiver >/dev/null; sleep 5;"
                                  " xdotool mousemove 640 360 key x; wait\n");
  const int st =
      std::system(("xvfb-run -a -s '-screen 0 1280x720x24' sh " + script + " >/dev/null 2>&1").c_str());
  ASSERT_EQ(st, 0);
  const std::string figures = replayed(scratch, rec);
  EXPECT_NE(figures.find("\"scene\":\"StartScene\""), std::string::npos) << figures;
  // The first visit, and the one it handed back; no run after it (the demo would
  // have started one 2.5 s later).
  EXPECT_EQ(field(figures, "title_visits"), 2) << figures;
  EXPECT_LE(runs(figures), 1) << figures;
}

}  // namespace
