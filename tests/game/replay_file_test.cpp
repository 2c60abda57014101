// The replay file on its own: what is written reads back as it was, to the last
// bit of every step and coordinate, and the reader stops at the first bad line.
#include "common/replay_file.h"

#include <gtest/gtest.h>

#include "common/simulation_version.h"

namespace {

using Kind = qv::InputRecord::Kind;

// Checks the replay text format by writing, reading and deliberately damaging it. One sample
// replay, filled with values that are easy to lose in text, feeds most tests: it goes through
// writeReplay and parseReplay and must compare equal, and pieces of its text are recombined into
// files with a single wrong line. parseReplay gives either a replay or an error message, so tests
// look at the replay first and at the message when it is absent. Further tests cover the version
// rule and the size of long recordings.
replay::Replay sample() {
  replay::Replay r;
  r.sim = 7;
  r.build = "abc123-dirty-0011aabb";
  r.ticket = "0123456789abcdef0123456789abcdef";
  // The largest 64-bit value: it would not survive a signed integer or a double on the way.
  r.seed = 18446744073709551615ull;
  r.rng = {0xdeadbeef, 1, 0x80000000, 42};
  // 13.000000000000002 is the next double above 13, so one lost digit would turn it into 13.
  r.clock = {12.345678901234567, 12.5, 13.000000000000002, 740, 0.5f};
  r.scene = "SampleScene";
  r.loadInFirstFrame = true;
  r.screenWidth = 1280;
  r.screenHeight = 720;
  r.date = "2026-02-28";
  r.loadout = {{"skill", "3"}, {"ability", "999"}, {"background", "12"}};
  r.switches = {{"invulnerable", "1"}, {"bot", "1"}};
  r.store = {
      {"TotalMoney", "int", "999999"}, {"BestScore", "float", "123.25"}, {"isBuyBacks", "bools", "1001"}};
  // Measured window steps (whole ticks), a fixed step, odd ones and a stall.
  const float steps[] = {1.0f / 60,    1.0f / 60,    0.0171234f,   0.1f,         1.0f / 60,    0,
                         14 / 2048.0f, 15 / 2048.0f, 93 / 2048.0f, 94 / 2048.0f, 204 / 2048.0f};
  // These eleven steps are the frames of the sample, which is where the frame count of 11 in the
  // round trip test comes from.
  for (float s : steps) r.addFrame(s);
  auto in = [](Kind k, int id = 0, float x = 0, float y = 0, float dx = 0, float dy = 0, std::string n = "") {
    qv::InputRecord i;
    i.kind = k;
    i.id = id;
    i.x = x;
    i.y = y;
    i.dx = dx;
    i.dy = dy;
    i.name = std::move(n);
    return i;
  };
  // The first number is the frame an input belongs to. Entries run in frame order, and several in
  // one frame must keep their order when read back.
  r.inputs = {
      {0, qv::InputRecord::screenSize(1280, 720)},
      {0, in(Kind::PointerDown, -1, 100.25f, 0.1f)},
      {2, in(Kind::PointerMove, 7, 1e-7f, 719.999f)},
      {2, in(Kind::PointerUp, 7, 3, 4)},
      {3, in(Kind::Scroll, 0, 5, 6, -60.5f, 0.333333f)},
      {3, in(Kind::KeyDown, 0, 0, 0, 0, 0, "Left Shift")},
      {4, in(Kind::KeyUp, 0, 0, 0, 0, 0, "Left Shift")},
      {4, in(Kind::Hold, 0, 0, 0, 0, 0, "JumpButton")},
      {5, in(Kind::Unhold, 0, 0, 0, 0, 0, "JumpButton")},
      {5, in(Kind::ReleaseAll)},
      {5, in(Kind::Focus, 0)},
      {5, in(Kind::Focus, 1)},
  };
  return r;
}

TEST(ReplayFile, WhatIsWrittenReadsBackExactly) {
  const replay::Replay r = sample();
  const std::string bytes = replay::writeReplay(r);
  const replay::ParseResult p = replay::parseReplay(bytes);
  ASSERT_TRUE(p.replay) << p.error;
  EXPECT_EQ(*p.replay, r);
  EXPECT_EQ(p.replay->frameCount(), 11u);
  // Writing the parsed replay again must give the same bytes, so a replay has one spelling and
  // nothing is lost that the struct comparison could overlook.
  EXPECT_EQ(replay::writeReplay(*p.replay), bytes);
}

TEST(ReplayFile, EqualStepsShareOneLine) {
  replay::Replay r = sample();
  // Inputs are lines of their own, so the sample's are removed to leave an unbroken run of equal
  // steps.
  r.inputs.clear();
  r.steps.clear();
  for (int i = 0; i < 36000; ++i) r.addFrame(1.0f / 60);
  const std::string bytes = replay::writeReplay(r);
  // The step is written once in its shortest float form with a repeat count: 36000 frames become
  // one line.
  EXPECT_NE(bytes.find("\nt 0.016666668 36000\n"), std::string::npos) << bytes;
  EXPECT_LT(bytes.size(), 600u);
}

// A line that is wrong in itself is refused with its number, after a fresh checksum.
TEST(ReplayFile, BadLinesAreNamed) {
  const std::string good = replay::writeReplay(sample());
  // The checksum covers everything before the end line. Recomputing it gets a damaged body past
  // that check, so the parser reaches the line under test; the frame count is passed in so that it
  // can be wrong as well.
  auto reseal = [](const std::string& body, unsigned long frames) {
    char end[64];
    std::snprintf(end, sizeof end, "end %lu %08x\n", frames, replay::crc32(body));
    return body + end;
  };
  const std::string head = good.substr(0, good.find("frames\n"));
  // Runs from the section heading up to the last "end ", so the old end line is dropped and reseal
  // can add a new one.
  const std::string framesPart =
      good.substr(good.find("frames\n"), good.rfind("end ") - good.find("frames\n"));
  struct Case {
    std::string bytes;
    const char* says;
  } cases[] = {
      {reseal(head + "frames\n", 6), "counts 6 frames, the file holds 0"},
      {reseal(head, 6), "no frames section"},
      {reseal("quiver-replay 1\nbuild x\nframes\n", 0), "line 3: the header lacks"},
      {reseal(head + framesPart + "hold JumpButton\n", 6), "an input after the last frame"},
      {reseal(head + "frames\nt nan\n", 1), "step line"},
      {reseal(head + "frames\nt -1\n", 1), "step line"},
      {reseal(head + "frames\nt 0.01 0\n", 0), "step line"},
      {reseal(head + "frames\nt 0.01 100000001\n", 100000001), "more than 100000000 frames"},
      {reseal(head + "frames\ndown 1 2\nt 0.01\n", 1), "malformed input"},
      {reseal(head + "frames\nscreen 1 1\nt 0.01\n", 1), "malformed input"},
      {reseal(head + "frames\nfocus 2\nt 0.01\n", 1), "malformed input"},
      {reseal(head + "seed 2\nframes\nt 0.01\n", 1), "unexpected header line"},
      {reseal(head + "store int playnum many\nframes\nt 0.01\n", 1), "store needs"},
      {reseal(head + "loadout skill 3\nframes\nt 0.01\n", 1), "loadout skill is given twice"},
      {reseal(good.substr(0, good.find("rng ")) + "rng 0 0 0 0\n" + good.substr(good.find("clock ")), 6),
       "rng needs"},
      {"quiver-replay 1\nbuild x\nend 0 zzzzzzzz\n", "bad end line"},
      {"quiver-replay one\n", "bad format version"},
      {"quiver-replay 1\n", "no end line"},
  };
  for (const Case& c : cases) {
    const replay::ParseResult p = replay::parseReplay(c.bytes);
    EXPECT_FALSE(p.replay) << c.says;
    EXPECT_NE(p.error.find(c.says), std::string::npos) << "wanted \"" << c.says << "\", got: " << p.error;
    // The message must stay on one line, even though it may quote from the file.
    EXPECT_EQ(p.error.find('\n'), std::string::npos) << p.error;
  }
}

TEST(ReplayFile, AReplayIsTiedToTheSimulationVersionAndOldFilesAreRefusedClearly) {
  replay::Replay r = sample();
  r.sim = replay::kSimulationVersion;
  EXPECT_EQ(replay::versionMismatch(r), "");
  r.sim = replay::kSimulationVersion + 1;
  const std::string why = replay::versionMismatch(r);
  EXPECT_NE(why.find("simulation version " + std::to_string(replay::kSimulationVersion + 1)),
            std::string::npos)
      << why;
  // A version 1 file (tied to its build) still reads, and says why it does not play.
  std::string v1 =
      "quiver-replay 1\nbuild abc123\nseed 1\nrng 00000001 00000002 00000003 00000004\n"
      "clock 0 0 0 0 1\nscene SampleScene\nscreen 1280 720\nframes\nt 0.016666668 3\n";
  char end[64];
  std::snprintf(end, sizeof end, "end 3 %08x\n", replay::crc32(v1));
  const replay::ParseResult old = replay::parseReplay(v1 + end);
  ASSERT_TRUE(old.replay) << old.error;
  // Format 1 has no sim line, so the field reads as 0 and versionMismatch explains the refusal by
  // the format instead.
  EXPECT_EQ(old.replay->sim, 0);
  EXPECT_NE(replay::versionMismatch(*old.replay).find("format version 1, which only that build plays"),
            std::string::npos);
  // The next format version is refused before anything else is read.
  const std::string next =
      "quiver-replay " + std::to_string(replay::kFormatVersion + 1) + "\nsim 1\nend 0 00000000\n";
  EXPECT_NE(replay::parseReplay(next).error.find("is newer than this build reads"), std::string::npos);
}

TEST(ReplayFile, AWindowSessionTakesAboutOneByteAFrame) {
  // Half an hour at 144 Hz, each frame measured by the window loop's clock with jitter.
  replay::Replay r = sample();
  r.inputs.clear();
  r.steps.clear();
  // Declared outside the loop so that measuredStep gets the same variable for each frame and can
  // carry time over in it.
  double owed = 0;
  uint32_t noise = 12345;
  for (int i = 0; i < 30 * 60 * 144; ++i) {
    // Unsigned arithmetic wraps, and the fixed start value makes the jitter the same on each run.
    noise = noise * 1664525u + 1013904223u;
    // The remainder is 0 to 999: 750 gives 0.00075 - 0.0005, a frame 0.25 ms longer than 1/144 s.
    const double jitter = ((noise >> 8) % 1000) / 1e6 - 0.0005;  // +-0.5 ms
    r.addFrame(qv::measuredStep(owed, 1.0 / 144 + jitter));
  }
  const std::string bytes = replay::writeReplay(r);
  // 259200 frames allow 264384 bytes; the spare 5184 must hold the header and about 64 line
  // breaks.
  EXPECT_LT(bytes.size(), 30u * 60 * 144 * 102 / 100) << "one character a frame, a line break per 4096";
  const replay::ParseResult p = replay::parseReplay(bytes);
  ASSERT_TRUE(p.replay) << p.error;
  // The small size may not come from rounding: the steps must be equal exactly.
  EXPECT_EQ(p.replay->steps, r.steps);
}

}  // namespace
