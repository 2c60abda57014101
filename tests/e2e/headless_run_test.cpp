// Runs the real quiver binary headlessly and reads its JSON line.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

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
  };
  for (const Case& k : cases) {
    RunResult r = quiver(k.args);
    EXPECT_EQ(r.status, 2) << k.args;
    EXPECT_NE(r.out.find(k.says), std::string::npos) << k.args << " -> " << r.out;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
}

TEST(HeadlessRun, ListEventsPrintsNumberClassAndTitleOfEachRegisteredEvent) {
  RunResult r = quiver("--list-events");
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_EQ(r.out.rfind("0 YellowWallManager カベ出現！\n", 0), 0u) << r.out;
  const std::regex line("^[0-9]+ [A-Za-z]+ \\S+$");
  std::istringstream in(r.out);
  for (std::string l; std::getline(in, l);) EXPECT_TRUE(std::regex_match(l, line)) << l;
}

TEST(HeadlessRun, AnEventNumberOutOfRangeIsAOneLineErrorAndStatusTwo) {
  for (const char* args : {"--headless --event 99", "--headless --events-all 99", "--headless --event -1",
                           "--headless --event abc", "--headless --event"}) {
    RunResult r = quiver(args);
    EXPECT_EQ(r.status, 2) << args;
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
  }
  RunResult ok = quiver("--headless --scene SampleScene --seconds 1 --events-all --invulnerable");
  EXPECT_EQ(ok.status, 0) << ok.out;
}

TEST(HeadlessRun, TenInvulnerableMinutesBringEventsItemsAndBonusesWithABoundedObjectCount) {
  RunResult r = quiver("--headless --scene SampleScene --seconds 600 --seed 1 --invulnerable --data-dir " + scratchDir());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"game_over\":false"), std::string::npos) << r.out;
  // The first event 25 s of pause plus 5.5 s of announcement into the run, then one
  // about every minute (25 s wall, 25 s pause, 5.5 s announcement).
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"events\":\\[\\{\"name\":\"YellowWallManager\",\"at\":([0-9.]+)")));
  EXPECT_NEAR(std::stod(m[1]), 30.5, 0.1);
  const std::regex name("\"name\":");
  const auto names = std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), name), std::sregex_iterator());
  EXPECT_GE(names, 10);
  EXPECT_GE(field(r.out, "items_spawned"), 10);
  EXPECT_GE(field(r.out, "bonus_spawned"), 30);
  EXPECT_GT(field(r.out, "bonus_paid"), 0);
  EXPECT_LT(field(r.out, "peak_objects"), 400);
  EXPECT_LT(field(r.out, "objects"), 300);
}
