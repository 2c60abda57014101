// Runs the real quiver binary headlessly and reads its JSON line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include "engine/store/save_store.h"

namespace {

struct RunResult {
  int status = -1;
  std::string out;
};

RunResult quiver(const std::string& args) {
  RunResult r;
  const std::string cmd = std::string(QUIVER_BIN) + " " + args + " 2>&1";
  FILE* p = popen(cmd.c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

double field(const std::string& json, const std::string& key) {
  std::smatch m;
  const std::regex re("\"" + key + "\":(-?[0-9.eE+-]+)");
  if (!std::regex_search(json, m, re)) {
    ADD_FAILURE() << "no " << key << " in " << json;
    return 0;
  }
  return std::stod(m[1]);
}

std::string withoutWallClock(std::string json) {
  return std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.eE+-]+,"), "");
}

/// A fresh folder for the save store of one test run.
std::string scratchDir() {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("quiver_e2e_data_" + std::to_string(::getpid()) + "_" +
                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir);
  return dir.string();
}

std::string writeFile(const std::string& name, const std::string& text) {
  const auto path = std::filesystem::temp_directory_path() / ("quiver_e2e_" + name);
  std::ofstream(path) << text;
  return path.string();
}

}  // namespace

TEST(HeadlessRun, StandingStillEndsInGameOverThroughArrows) {
  RunResult r = quiver("--headless --scene SampleScene --seconds 300 --seed 5 --data-dir " + scratchDir());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(field(r.out, "frames"), 18000);
  EXPECT_NEAR(field(r.out, "sim_seconds"), 300, 0.01);
  EXPECT_NE(r.out.find("\"game_over\":true"), std::string::npos) << r.out;
  EXPECT_EQ(field(r.out, "hearts"), 0);
  const double at = field(r.out, "game_over_at");
  EXPECT_GE(at, 0);
  EXPECT_EQ(field(r.out, "play_time"), at);  // the frozen clock counted nothing after it
  EXPECT_GE(field(r.out, "score"), field(r.out, "play_time"));
  EXPECT_GT(field(r.out, "arrows_spawned"), 0);
  EXPECT_NEAR(field(r.out, "y"), -5, 1e-3);  // sunk out of the stage by the game-over sequence
}

TEST(HeadlessRun, HoldingRightMovesRightAndRunsAreDeterministic) {
  const std::string input = writeFile("right.txt", "# hold right, then hop\n0.5 press right\n2.5 release right\n"
                                                   "3.0 press jump\n3.1 release jump\n");
  RunResult a = quiver("--headless --scene SampleScene --seconds 5 --seed 9 --input " + input);
  RunResult b = quiver("--headless --scene SampleScene --seconds 5 --seed 9 --input " + input);
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_GT(field(a.out, "x"), 0.3 + 3.0);
  EXPECT_EQ(withoutWallClock(a.out), withoutWallClock(b.out));
}

TEST(HeadlessRun, BadInputGivesAOneLineErrorAndStatusTwo) {
  const std::string bad = writeFile("bad.txt", "0.5 press right\n1.0 wiggle right\n");
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"--headless --input " + bad, "input line 2"},
      {"--headless --input /nonexistent/quiver.txt", "cannot read input file"},
      {"--headless --scene NoSuchScene", "unknown scene: NoSuchScene"},
      {"--headless --seconds -1", "--seconds"},
      {"--headless --dt 0", "--dt"},
      {"--headless --seed abc", "--seed"},
      {"--headless --bogus", "unknown option"},
      {"--headless --input " + writeFile("nokey.txt", "1 key\n"), "input line 1"},
      {"--size 100x100", "--size"},
      {"--size 1280by720", "--size"},
  };
  for (const Case& k : cases) {
    RunResult r = quiver(k.args);
    EXPECT_EQ(r.status, 2) << k.args;
    EXPECT_NE(r.out.find(k.says), std::string::npos) << k.args << " -> " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

TEST(HeadlessRun, ARunPausedForHalfAMinuteEndsExactlyLikeOneThatNeverPaused) {
  // Pause with P at 4 s, stand still on the panel, resume with P; the count-in
  // of 3 s keeps the run frozen too. The pause then lasts 1980 frames (33 s at
  // 60 per second): every later input moves by as much. Times sit between
  // frames so rounding cannot shift an event by one frame.
  const std::string moves = "0.508 press right\n2.508 release right\n3.008 press jump\n3.208 release jump\n";
  const std::string plain = writeFile(
      "unpaused.txt", moves + "6.008 press left\n7.008 release left\n8.008 press down\n8.508 release down\n");
  const std::string paused = writeFile("paused.txt", moves +
                                                         "4.008 key P\n"
                                                         "20 tap PauseSettingsB\n"  // look at the settings meanwhile
                                                         "25 tap SettingsClose\n"
                                                         "34.025 key P\n"
                                                         "39.008 press left\n40.008 release left\n"
                                                         "41.008 press down\n41.508 release down\n");
  RunResult a = quiver("--headless --scene SampleScene --seconds 12 --seed 3 --input " + plain + " --data-dir " +
                       scratchDir());
  RunResult b = quiver("--headless --scene SampleScene --seconds 45 --seed 3 --input " + paused + " --data-dir " +
                       scratchDir() + "_paused");
  ASSERT_EQ(a.status, 0) << a.out;
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(field(a.out, "frames"), 720);
  EXPECT_EQ(field(b.out, "frames"), 2700);
  auto noFrames = [](const std::string& json) {
    return std::regex_replace(withoutWallClock(json), std::regex("\"frames\":[0-9]+,"), "");
  };
  EXPECT_EQ(noFrames(a.out), noFrames(b.out));
  EXPECT_GT(field(a.out, "arrows_spawned"), 0);
}

TEST(HeadlessRun, APausedRunLeftForTheTitleIsBookedLikeAGameOver) {
  const std::string data = scratchDir();
  const std::string input = writeFile("pause_to_title.txt",
                                      "0.508 press right\n2.508 release right\n5.5 key Escape\n6 tap PauseToTitleB\n");
  RunResult r = quiver("--headless --scene SampleScene --seconds 8 --seed 3 --input " + input + " --data-dir " + data);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"scene\":\"StartScene\""), std::string::npos) << r.out;
  // The run counts as finished with the score it had when the player left.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"run_scores\":\\[([0-9]+)\\]"))) << r.out;
  const int score = std::stoi(m[1]);
  EXPECT_GE(score, 5);
  // The title booked it: points, best score and play count are saved.
  qv::SaveStore saves(data + "/save.db");
  EXPECT_EQ(saves.loadInt("TotalMoney").value_or(-1), score);
  EXPECT_EQ(saves.loadFloat("BestScore").value_or(-1), score);
  EXPECT_EQ(saves.loadInt("playnum").value_or(-1), 1);
}
