// Session recordings: what is recorded plays back to the same figures and
// frames in every mode, and every kind of bad file is refused with its line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>

#include "common/replay_file.h"
#include "e2e_support.h"
#include "engine/store/save_store.h"
#include "game/replay/build_id.h"
#include "headless/headless_runner.h"

namespace {

using e2e::quiver;
using e2e::RunResult;

std::string withoutWallClock(std::string json) {
  return std::regex_replace(json, std::regex("\"wall_seconds\":[0-9.eE+-]+,"), "");
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// A session that goes title -> run -> results -> title, with buttons, a tap and a key.
constexpr const char* kSession =
    "1.0 tap StartB\n2.0 press right\n3.5 release right\n4.0 press jump\n4.1 release jump\n"
    "5.0 key Left\n6.0 press down\n6.4 release down\n20.0 tap ToTitleB\n";

TEST(Replay, HeadlessSessionReplaysToTheSameFigures) {
  e2e::Scratch scratch;
  const std::string input = scratch.file("in.txt", kSession);
  const std::string rec = scratch.path("s.qvr");
  RunResult a =
      quiver("--headless --seconds 40 --seed 7 --input " + input + " --record " + rec + scratch.dataArg());
  ASSERT_EQ(a.status, 0) << a.out;
  // The replay needs no seed, input or data folder of its own: the file holds them.
  RunResult b = quiver("--headless --replay " + rec);
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(withoutWallClock(a.out), withoutWallClock(b.out));
  EXPECT_NE(a.out.find("\"scene\":\"StartScene\""), std::string::npos)
      << a.out;  // the run came back to the title
  // A replay recorded anew is the same recording.
  const std::string again = scratch.path("again.qvr");
  ASSERT_EQ(quiver("--headless --replay " + rec + " --record " + again).status, 0);
  EXPECT_EQ(readFile(rec), readFile(again));
}

TEST(Replay, TheAutoplayerReplaysAndIsMarked) {
  e2e::Scratch scratch;
  const std::string rec = scratch.path("bot.qvr");
  RunResult a = quiver("--headless --scene SampleScene --seconds 25 --seed 3 --bot --record " + rec +
                       scratch.dataArg());
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_NE(a.out.find("\"bot\":true"), std::string::npos) << a.out;
  RunResult b = quiver("--headless --replay " + rec);
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(withoutWallClock(a.out), withoutWallClock(b.out));
  EXPECT_NE(readFile(rec).find("\ndown "), std::string::npos);  // it pressed by touching the buttons
}

// The loadout in force and stage touches (aiming a special move) are part of the recording.
TEST(Replay, ALoadoutAndStageTouchesReplay) {
  e2e::Scratch scratch;
  const std::string input =
      scratch.file("in.txt", "1 touch 2 0\n1.5 press jump\n1.6 release jump\n3 touch -3 1\n5 touch 0 2\n");
  const std::string rec = scratch.path("skill.qvr");
  RunResult a = quiver("--headless --scene SampleScene --seconds 20 --skill 1 --ability 2 --input " + input +
                       " --record " + rec + scratch.dataArg());
  ASSERT_EQ(a.status, 0) << a.out;
  EXPECT_NE(a.out.find("\"skill\":1,\"ability\":2"), std::string::npos) << a.out;
  RunResult b = quiver("--headless --replay " + rec);
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(withoutWallClock(a.out), withoutWallClock(b.out));
}

TEST(Replay, ReplayingLeavesThePlayersRecordsAlone) {
  e2e::Scratch scratch;
  const std::string input = scratch.file("in.txt", "1.0 tap StartB\n");
  const std::string rec = scratch.path("s.qvr");
  ASSERT_EQ(
      quiver("--headless --seconds 30 --input " + input + " --record " + rec + scratch.dataArg()).status, 0);
  const auto before = std::filesystem::last_write_time(scratch.data() + "/save.db");
  RunResult b = quiver("--headless --replay " + rec + scratch.dataArg());
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(before, std::filesystem::last_write_time(scratch.data() + "/save.db"));
}

// Frames of uneven length, as a window's real frame times are, record and play
// back exactly: the steps are kept to the last bit.
TEST(Replay, UnevenFrameStepsReplayExactly) {
  e2e::Scratch scratch;
  const std::string input = scratch.file("in.txt", kSession);
  headless::HeadlessOptions opt;
  opt.seconds = 30;
  opt.seed = 11;
  opt.inputPath = input;
  opt.dataDir = scratch.data();
  opt.recordPath = scratch.path("uneven.qvr");
  // 60 Hz with jitter, a dropped frame now and then, and a long stall.
  opt.stepOf = [](long i) {
    if (i == 900) return 0.1f;
    if (i % 97 == 0) return 1.0f / 30.0f;
    return 1.0f / 60.0f + 0.0013f * std::sin(static_cast<float>(i) * 0.7f);
  };
  headless::HeadlessResult a, b;
  std::string error;
  ASSERT_TRUE(headless::runHeadless(opt, a, error)) << error;
  headless::HeadlessOptions play;
  play.replayPath = opt.recordPath;
  ASSERT_TRUE(headless::runHeadless(play, b, error)) << error;
  a.wallSeconds = b.wallSeconds = 0;
  EXPECT_EQ(a.toJson(), b.toJson());
  EXPECT_EQ(a.frames, b.frames);
  // The same file through the in-memory entry point (the one a server uses).
  headless::HeadlessResult c;
  ASSERT_TRUE(headless::replayToResult(readFile(opt.recordPath), c, error)) << error;
  c.wallSeconds = 0;
  EXPECT_EQ(a.toJson(), c.toJson());
}

TEST(Replay, ScreenshotSessionReplaysToTheSameFrame) {
  e2e::Scratch scratch;
  const std::string input =
      scratch.file("in.txt", "0.5 press left\n1.5 release left\n2.0 press jump\n2.1 release jump\n");
  const std::string rec = scratch.path("shot.qvr");
  const std::string shotA = scratch.path("a.png"), shotB = scratch.path("b.png");
  RunResult a = quiver("--screenshot " + shotA + " --seconds 3 --scene SampleScene --seed 4 --input " +
                       input + " --record " + rec + scratch.dataArg());
  if (a.status == 5) GTEST_SKIP() << "no display: " << a.out;
  ASSERT_EQ(a.status, 0) << a.out;
  RunResult b = quiver("--screenshot " + shotB + " --replay " + rec + scratch.dataArg());
  ASSERT_EQ(b.status, 0) << b.out;
  EXPECT_EQ(readFile(shotA), readFile(shotB));
  // The screenshot session's recording replays headless too, to the same figures each time.
  RunResult h1 = quiver("--headless --replay " + rec), h2 = quiver("--headless --replay " + rec);
  ASSERT_EQ(h1.status, 0) << h1.out;
  EXPECT_EQ(withoutWallClock(h1.out), withoutWallClock(h2.out));
}

// Every kind of bad file: exit 2 and one line that says what is wrong.
TEST(Replay, BadFilesAreRefusedWithOneLine) {
  e2e::Scratch scratch;
  const std::string rec = scratch.path("good.qvr");
  ASSERT_EQ(
      quiver("--headless --scene SampleScene --seconds 5 --bot --record " + rec + scratch.dataArg()).status,
      0);
  const std::string good = readFile(rec);
  // Rewrites a file's body and gives it a fresh, valid end line.
  auto resealed = [](std::string body) {
    body = body.substr(0, body.rfind("end "));
    const size_t frames = body.find("\nt ") != std::string::npos ? 300 : 0;
    char end[64];
    std::snprintf(end, sizeof end, "end %zu %08x\n", frames, replay::crc32(body));
    return body + end;
  };
  std::string flipped = good;
  flipped[flipped.size() / 2] ^= 0x01;
  std::string otherBuild = good;
  otherBuild.replace(otherBuild.find("\nsim ") + 5, 1, "9");
  std::string badLine = good;
  badLine.insert(badLine.find("frames\n") + 7, "jump now\n");
  struct Case {
    const char* name;
    std::string bytes;
    const char* says;
  } cases[] = {
      {"empty", "", "not a replay file"},
      {"foreign", "\x89PNG\r\n\x1a\n0000", "not a replay file"},
      {"future", "quiver-replay 99\nbuild x\nend 0 00000000\n",
       "format version 99 is newer than this build reads (2)"},
      {"truncated", good.substr(0, good.size() * 2 / 3), "truncated replay file"},
      {"damaged", flipped, "damaged replay file: checksum mismatch"},
      {"other simulation", resealed(otherBuild), "recorded by simulation version 9 and cannot be played by"},
      {"bad line", resealed(badLine), "replay line"},
  };
  for (const Case& c : cases) {
    std::string fileName = std::string(c.name) + ".qvr";
    std::replace(fileName.begin(), fileName.end(), ' ', '_');
    const std::string path = scratch.file(fileName, c.bytes);
    for (const std::string& mode : {std::string("--headless"), "--screenshot " + scratch.path("x.png")}) {
      RunResult r = quiver(mode + " --replay " + path);
      EXPECT_EQ(r.status, 2) << c.name << ": " << r.out;
      EXPECT_NE(r.out.find(c.says), std::string::npos) << c.name << ": " << r.out;
      EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << c.name << ": " << r.out;
    }
  }
  RunResult missing = quiver("--headless --replay " + scratch.path("none.qvr"));
  EXPECT_EQ(missing.status, 2);
  EXPECT_NE(missing.out.find("cannot read replay file"), std::string::npos) << missing.out;
  RunResult both = quiver("--headless --replay " + rec + " --bot");
  EXPECT_EQ(both.status, 2) << both.out;
}

}  // namespace

namespace {

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

// The title keeps the last and the best run; the results panel's replay button
// plays the run just played back to the same score, and the way back from its
// results books nothing twice.
TEST(KeptRuns, TheResultsPanelPlaysTheRunBackAndTheTitleKeepsIt) {
  e2e::Scratch scratch;
  const std::string input = scratch.file("in.txt",
                                         "1.0 tap StartB\n2 press right\n2.5 release right\n3 press jump\n"
                                         "3.1 release jump\n20 tap ReplayB\n45 tap ToTitleB\n");
  RunResult r = quiver("--headless --seconds 50 --input " + input + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"run_scores\":\\[([0-9]+),([0-9]+)\\]"))) << r.out;
  EXPECT_EQ(m[1], m[2]) << "the run played back reached another score";
  EXPECT_NE(r.out.find("\"scene\":\"StartScene\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"title_visits\":3"), std::string::npos) << r.out;
  const std::string last = scratch.data() + "/replays/last.qvr", best = scratch.data() + "/replays/best.qvr";
  EXPECT_EQ(readAll(last), readAll(best));  // the first run is the best so far
  // Booked once: one play, the score once in the points.
  qv::SaveStore store(scratch.data() + "/save.db");
  EXPECT_EQ(store.loadInt("playnum").value_or(-1), 1);
  EXPECT_EQ(store.loadInt("TotalMoney").value_or(-1), std::stoi(m[1]));
  // The kept file plays on its own to the same score.
  RunResult kept = quiver("--headless --replay " + last);
  ASSERT_EQ(kept.status, 0) << kept.out;
  EXPECT_NE(kept.out.find("\"score\":" + std::string(m[1]) + ","), std::string::npos) << kept.out;
  // A second, worse run replaces the last but not the best.
  const std::string best1 = readAll(best);
  const std::string still = scratch.file("still.txt", "1.0 tap StartB\n");
  ASSERT_EQ(quiver("--headless --seconds 30 --input " + still + scratch.dataArg()).status, 0);
  const std::string last2 = readAll(last);
  EXPECT_NE(last2, best1);  // a new run, recorded anew
  auto scoreOf = [](const std::string& bytes) {
    std::smatch s;
    return std::regex_search(bytes, s, std::regex("\nswitch score ([0-9]+)\n")) ? std::stoi(s[1]) : -1;
  };
  EXPECT_EQ(readAll(best), scoreOf(last2) > scoreOf(best1) ? last2 : best1);
}

// At the end of a watched run its results panel is the way on: リプレイ watches
// it again; the overlay's タイトルへ leaves mid-playback. A pause in the run
// plays back unchanged.
TEST(KeptRuns, TheEndOfAWatchedRunWatchesItAgainAndTheOverlayLeavesMidway) {
  e2e::Scratch scratch;
  const std::string input =
      scratch.file("in.txt",
                   "1.0 tap StartB\n2 press right\n2.5 release right\n5 key P\n"
                   "7 tap ResumeB\n24 tap ReplayB\n48 tap ReplayB\n56 tap ReplayBackB\n");
  RunResult r = quiver("--headless --seconds 60 --input " + input + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  std::smatch m;
  ASSERT_TRUE(std::regex_search(r.out, m, std::regex("\"run_scores\":\\[([0-9]+),([0-9]+)\\]"))) << r.out;
  EXPECT_EQ(m[1], m[2]);
  // The title, then the title on the way to each of the two playbacks, then back.
  EXPECT_NE(r.out.find("\"scene\":\"StartScene\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"title_visits\":4"), std::string::npos) << r.out;
  qv::SaveStore store(scratch.data() + "/save.db");
  EXPECT_EQ(store.loadInt("playnum").value_or(-1), 1);  // the playbacks book nothing
  EXPECT_EQ(store.loadInt("TotalMoney").value_or(-1), std::stoi(m[1]));
}

}  // namespace

namespace {

// もういちど at the end of a watched run: the playback ends and the player's
// own run of the mode starts at once, by way of the title.
TEST(KeptRuns, PlayAgainAfterWatchingStartsTheOwnRun) {
  e2e::Scratch scratch;
  const std::string input = scratch.file("in.txt",
                                         "1.0 tap StartB\n2 press right\n2.5 release right\n3 press jump\n"
                                         "3.1 release jump\n20 tap ReplayB\n45 tap RetryB\n");
  RunResult r = quiver("--headless --seconds 47 --input " + input + scratch.dataArg());
  ASSERT_EQ(r.status, 0) << r.out;
  EXPECT_NE(r.out.find("\"scene\":\"SampleScene\""), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"title_visits\":3"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("\"game_over\":false"), std::string::npos) << "a new run, under way: " << r.out;
  qv::SaveStore store(scratch.data() + "/save.db");
  EXPECT_EQ(store.loadInt("playnum").value_or(-1), 1);  // the watched run is not booked
}

}  // namespace
