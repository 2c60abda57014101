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

#include "e2e_support.h"
#include "engine/store/save_store.h"
#include "game/run/run_names.h"

namespace {

using e2e::quiver;
using e2e::RunResult;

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

}  // namespace

TEST(HeadlessRun, StandingStillEndsInGameOverThroughArrows) {
  e2e::Scratch scratch;
  RunResult r = quiver("--headless --scene SampleScene --seconds 300 --seed 5" + scratch.dataArg());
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
  e2e::Scratch scratch;
  const std::string input = scratch.file("right.txt",
                                         "# hold right, then hop\n0.5 press right\n2.5 release right\n"
                                         "3.0 press jump\n3.1 release jump\n");
  const std::string args =
      "--headless --scene SampleScene --seconds 5 --seed 9 --input " + input + scratch.dataArg();
  RunResult a = quiver(args);
  RunResult b = quiver(args);
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_GT(field(a.out, "x"), 0.3 + 3.0);
  EXPECT_EQ(withoutWallClock(a.out), withoutWallClock(b.out));
}

TEST(HeadlessRun, BadInputGivesAOneLineErrorAndStatusTwo) {
  e2e::Scratch scratch;
  const std::string bad = scratch.file("bad.txt", "0.5 press right\n1.0 wiggle right\n");
  const std::string huge = scratch.file("huge.txt", std::string(10 << 20, '7') + "x press right\n");
  struct Case {
    std::string args;
    std::string says;
  };
  const Case cases[] = {
      {"--headless --input " + bad, "input line 2"},
      {"--headless --input /nonexistent/quiver.txt", "cannot read input file"},
      {"--headless --input " + scratch.data(), "is a folder"},
      {"--headless --input " + huge, "(10485761 bytes)"},  // the time token, cut short
      {"--headless --scene NoSuchScene", "unknown scene: \"NoSuchScene\""},
      {"--headless --scene \"$(printf '\\033]0;owned\\007')\"", "unknown scene: \"\\x1B]0;owned\\x07\""},
      {"--headless --seconds -1", "--seconds"},
      {"--headless --dt 0", "--dt"},
      {"--headless --dt 1e-300", "--dt must be at least"},
      {"--headless --dt nan", "--dt"},
      {"--headless --seconds 86400 --dt 0.0001", "frames"},
      {"--headless --seed abc", "--seed"},
      {"--headless --bogus", "unknown option"},
      {"--headless --input " + scratch.file("nokey.txt", "1 key\n"), "input line 1"},
      {"--size 100x100", "--size"},
      {"--size 1280by720", "--size"},
      {"--headless --skill 7", "--skill needs a number from 0 to 6, got \"7\""},
      {"--headless --skill -1", "--skill needs a number"},
      {"--headless --skill 2.5", "got \"2.5\""},
      {"--headless --ability 4", "--ability needs a number from 0 to 3"},
      {"--headless --ability x", "--ability needs a number"},
      {"--headless --input " + scratch.file("touch.txt", "1 touch 3\n"), "input line 1"},
  };
  for (const Case& k : cases) {
    RunResult r = quiver(k.args + scratch.dataArg());
    EXPECT_EQ(r.status, 2) << k.args;
    EXPECT_NE(r.out.find(k.says), std::string::npos) << k.args << " -> " << r.out.substr(0, 300);
    EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out.substr(0, 300);
    EXPECT_LT(r.out.size(), 400u) << k.args;
    EXPECT_EQ(r.out.find('\x1b'), std::string::npos) << k.args;
  }
}

TEST(HeadlessRun, DebugLinesOnlyWithVerboseAndAnUnwritableDataFolderSaysSoOnce) {
  e2e::Scratch scratch;
  const std::string run = "--headless --scene SampleScene --seconds 6 --seed 5";
  RunResult quiet = quiver(run + scratch.dataArg());
  ASSERT_EQ(quiet.status, 0) << quiet.out;
  EXPECT_EQ(std::count(quiet.out.begin(), quiet.out.end(), '\n'), 1) << quiet.out;  // the JSON line alone
  RunResult verbose = quiver(run + " --verbose" + scratch.dataArg());
  EXPECT_NE(verbose.out.find("tyakuti\n"), std::string::npos);

  // A data folder under a plain file can never be made, whoever runs the test.
  scratch.file("plain", "");
  RunResult r = quiver("--headless --seconds 2 --data-dir " + scratch.path("plain") + "/sub");
  EXPECT_EQ(r.status, 0) << r.out;
  size_t says = 0;
  for (size_t at = r.out.find("cannot be written"); at != std::string::npos;
       at = r.out.find("cannot be written", at + 1))
    ++says;
  EXPECT_EQ(says, 1u) << r.out;
  EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 2) << r.out;  // that line and the JSON
}

TEST(HeadlessRun, ScriptedTouchesReachOnlyWhatAFingerCould) {
  e2e::Scratch scratch;
  // The start button's centre on a 1920 x 1080 screen: (960 + 560, 540 + 150).
  struct Case {
    const char* what;
    std::string script;
    const char* endsIn;
  };
  const Case cases[] = {
      {"tap on the start button", "1.0 tap StartB\n", "SampleScene"},
      {"touch at its centre", "1.0 point 1520 690\n", "SampleScene"},
      {"touch beside it", "1.0 point 1520 500\n", "StartScene"},
      {"tap under the open shop", "1.0 tap ShopB\n1.5 tap StartB\n", "StartScene"},
      {"touch under the open shop", "1.0 tap ShopB\n1.5 point 1520 690\n", "StartScene"},
      {"tap off screen", "1.0 point -10 690\n", "StartScene"},
  };
  for (const Case& c : cases) {
    const std::string in = scratch.file("touch.txt", c.script);
    RunResult r = quiver("--headless --seconds 2 --input " + in + scratch.dataArg());
    ASSERT_EQ(r.status, 0) << c.what << ": " << r.out;
    EXPECT_NE(r.out.find(std::string("\"scene\":\"") + c.endsIn + "\""), std::string::npos)
        << c.what << ": " << r.out;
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
  e2e::Scratch scratch;
  RunResult r =
      quiver("--headless --scene SampleScene --seconds 600 --seed 1 --invulnerable" + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"game_over\":false"), std::string::npos) << r.out;
  // The first announced event 25 s of pause plus 5.5 s of announcement into the run
  // (a rare fist may drop in before it), then one after each event's end and the next pause.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m,
                                std::regex("\"events\":\\[(\\{\"name\":\"Panch\",\"at\":[0-9.]+,\"until\":[-"
                                           "0-9.e+]+\\},)*\\{\"name\":\"\\w+\",\"at\":([0-9.]+)")));
  EXPECT_NEAR(std::stod(m[2]), 30.5, 0.1);
  const std::regex name("\"name\":");
  const auto names =
      std::distance(std::sregex_iterator(r.out.begin(), r.out.end(), name), std::sregex_iterator());
  EXPECT_GE(names, 10);
  EXPECT_GE(field(r.out, "items_spawned"), 10);
  EXPECT_GE(field(r.out, "bonus_spawned"), 30);
  EXPECT_GT(field(r.out, "bonus_paid"), 0);
  EXPECT_LT(field(r.out, "peak_objects"), 400);
  EXPECT_LT(field(r.out, "objects"), 300);
}

TEST(HeadlessRun, ARunPausedForHalfAMinuteEndsExactlyLikeOneThatNeverPaused) {
  // Pause with P at 4 s, stand still on the panel, resume with P; the count-in
  // of 3 s keeps the run frozen too. The pause then lasts 1980 frames (33 s at
  // 60 per second): every later input moves by as much. Times sit between
  // frames so rounding cannot shift an event by one frame.
  e2e::Scratch scratch;
  const std::string moves = "0.508 press right\n2.508 release right\n3.008 press jump\n3.208 release jump\n";
  const std::string plain = scratch.file(
      "unpaused.txt", moves + "6.008 press left\n7.008 release left\n8.008 press down\n8.508 release down\n");
  const std::string paused =
      scratch.file("paused.txt", moves +
                                     "4.008 key P\n"
                                     "20 tap PauseSettingsB\n"  // look at the settings meanwhile
                                     "25 tap SettingsClose\n"
                                     "34.025 key P\n"
                                     "39.008 press left\n40.008 release left\n"
                                     "41.008 press down\n41.508 release down\n");
  // Seed 4: no burst of spawns falls on the frame the pause begins (a paused frame
  // still runs the creation steps of the last frame's spawns, so it can hold a
  // higher object count than any running frame, and peak_objects would differ).
  RunResult a =
      quiver("--headless --scene SampleScene --seconds 12 --seed 4 --input " + plain + scratch.dataArg());
  RunResult b = quiver("--headless --scene SampleScene --seconds 45 --seed 4 --input " + paused +
                       " --data-dir " + scratch.path("data_paused"));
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
  e2e::Scratch scratch;
  const std::string data = scratch.data();
  const std::string input = scratch.file(
      "pause_to_title.txt", "0.508 press right\n2.508 release right\n5.5 key Escape\n6 tap PauseToTitleB\n");
  RunResult r =
      quiver("--headless --scene SampleScene --seconds 8 --seed 3 --input " + input + " --data-dir " + data);
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"scene\":\"StartScene\""), std::string::npos) << r.out;
  // The run counts as finished with the score it had when the player left.
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"run_scores\":\\[([0-9]+)\\]"))) << r.out;
  const int score = std::stoi(m[1]);
  EXPECT_GE(score, 5);
  // The title booked it: points, best score and play count are saved.
  qv::SaveStore saves(data + "/save.db");
  EXPECT_EQ(saves.loadInt(key::TotalMoney).value_or(-1), score);
  EXPECT_EQ(saves.loadFloat(key::BestScore).value_or(-1), score);
  EXPECT_EQ(saves.loadInt(key::playnum).value_or(-1), 1);
}
