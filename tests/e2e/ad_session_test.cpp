// Advertising through the real binary: six runs through the title with one
// interstitial shown and closed on the way; the daily reward earned, locked for
// the day and open again the next; and a network with no fill, which must
// never keep the player from the title.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/store/save_store.h"

namespace {

namespace fs = std::filesystem;

class AdSessionTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = fs::temp_directory_path() / ("quiver_ads_" + std::to_string(getpid()) + "_" +
                                       ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir);
    fs::create_directories(dir);
  }
  void TearDown() override { fs::remove_all(dir); }

  /// Runs a headless session with the script; returns stdout and stderr together.
  std::string session(const std::string& script, const std::string& args) {
    const fs::path input = dir / "input.txt";
    std::ofstream(input) << script;
    const std::string cmd = std::string(QUIVER_BIN) + " --headless --verbose --data-dir " + dir.string() +
                            " --input " + input.string() + " " + args + " 2>&1";
    std::string out;
    FILE* p = popen(cmd.c_str(), "r");
    if (!p) return out;
    char buf[4096];
    while (size_t n = fread(buf, 1, sizeof buf, p)) out.append(buf, n);
    const int st = pclose(p);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0) << out;
    return out;
  }
  static int field(const std::string& json, const std::string& key) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"" + key + "\":(-?[0-9]+)"))) return -1;
    return std::stoi(m[1]);
  }
  static int runsIn(const std::string& json) {
    std::smatch m;
    if (!std::regex_search(json, m, std::regex("\"run_scores\":\\[([0-9,]*)\\]"))) return -1;
    const std::string list = m[1];
    return list.empty() ? 0 : static_cast<int>(std::count(list.begin(), list.end(), ',')) + 1;
  }
  static size_t count(const std::string& text, const std::string& line) {
    size_t n = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
    return n;
  }
  /// Six runs, 45 s apart (standing still, a run ends well within that), each left
  /// through the results' button and any advertisement's close button.
  static constexpr int kSixRunsSeconds = 275;
  static std::string sixRuns() {
    std::string s;
    for (int r = 0; r < 6; ++r) s += std::to_string(1 + 45 * r) + " tap StartB\n";
    for (int t = 4; t < 2 * kSixRunsSeconds; ++t) {
      const std::string at = std::to_string(t / 2) + (t % 2 ? ".5" : ".0");
      s += at + " tap ToTitleB\n" + at + " tap AdCloseB\n";
    }
    return s;
  }
  int saved(const std::string& key) {
    qv::SaveStore store((dir / "save.db").string());
    return store.loadInt(key).value_or(-1);
  }

  fs::path dir;
};

TEST_F(AdSessionTest, SixRunsShowOneInterstitialAndAlwaysReachTheTitle) {
  const std::string out = session(sixRuns(), "--seconds " + std::to_string(kSixRunsSeconds) + " --seed 3");
  ASSERT_EQ(runsIn(out), 6) << out;
  EXPECT_EQ(field(out, "title_visits"), 7) << out;  // the first title and one after every run
  EXPECT_NE(out.find("\"scene\":\"StartScene\""), std::string::npos) << out;
  EXPECT_EQ(field(out, "ads_opened"), 1) << out;
  EXPECT_EQ(field(out, "ads_closed"), 1) << out;
  EXPECT_EQ(count(out, "HandleAdOpened event received"), 1u) << out;
  // The fifth or the sixth run showed it; the count restarted at its close.
  const size_t closedAt = out.find("HandleAdClosed event received");
  ASSERT_NE(closedAt, std::string::npos) << out;
  const int runsBefore = static_cast<int>(count(out.substr(0, closedAt), "gameOver"));
  EXPECT_TRUE(runsBefore == 5 || runsBefore == 6) << out;
  EXPECT_EQ(saved("AdPlayNum"), 6 - runsBefore);
  EXPECT_EQ(saved("playnum"), 6);
}

TEST_F(AdSessionTest, TheDailyRewardPaysOnceADayThroughTheHousePanel) {
  // Reward dialog, Yes, the 8 s panel, its close button, then OK.
  const std::string watch = "3.5 tap RewardB\n3.8 tap YesB\n12.5 tap AdCloseB\n13.0 tap OKB\n";
  std::string out = session(watch, "--seconds 15 --date 2026-05-03");
  EXPECT_EQ(field(out, "rewards_earned"), 1) << out;
  EXPECT_EQ(saved("TotalMoney"), 2000);
  EXPECT_EQ(saved("day"), 3);
  EXPECT_EQ(saved("month"), 5);
  EXPECT_EQ(saved("year"), 2026);
  // The same day: the button is hidden, so the dialog never opens.
  out = session(watch, "--seconds 15 --date 2026-05-03");
  EXPECT_EQ(field(out, "ads_opened"), 0) << out;
  EXPECT_EQ(saved("TotalMoney"), 2000);
  // The 3rd of the next month is another day.
  out = session(watch, "--seconds 15 --date 2026-06-03");
  EXPECT_EQ(field(out, "rewards_earned"), 1) << out;
  EXPECT_EQ(saved("TotalMoney"), 4000);
}

TEST_F(AdSessionTest, WithNoFillTheRewardStaysOpenAndEveryRunReachesTheTitle) {
  std::ofstream(dir / "settings.toml") << "[ads]\nprovider = \"no_fill\"\n";
  std::string out = session("3.5 tap RewardB\n3.8 tap YesB\n", "--seconds 5");  // the bar is in by 3.5 s
  EXPECT_NE(out.find("rewarded ad failed to load: no fill"), std::string::npos) << out;
  EXPECT_EQ(saved("day"), -1);
  EXPECT_EQ(saved("TotalMoney"), -1);
  out = session(sixRuns(), "--seconds " + std::to_string(kSixRunsSeconds) + " --seed 3");
  ASSERT_EQ(runsIn(out), 6) << out;
  EXPECT_EQ(field(out, "title_visits"), 7) << out;
  EXPECT_EQ(field(out, "ads_opened"), 0) << out;
  EXPECT_GE(count(out, "まだ読み込みができていない"), 1u) << out;
}

}  // namespace
