// The desktop window under Xvfb: F11 through the scripted key path, the
// window's size and fullscreen state remembered for the next start, and the
// mixed sound of a run, recorded through SDL's disk audio driver.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "e2e_support.h"
#include "engine/store/save_store.h"

namespace {

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct WindowRun {
  int status = -1;
  std::string out;
};

WindowRun quiver(const std::string& args, const std::string& env = "") {
  WindowRun r;
  FILE* p = popen((env + "xvfb-run -a " + std::string(QUIVER_BIN) + " " + args + " 2>&1").c_str(), "r");
  if (!p) return r;
  char buf[4096];
  while (size_t n = fread(buf, 1, sizeof buf, p)) r.out.append(buf, n);
  const int st = pclose(p);
  r.status = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return r;
}

class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  }
  std::string input(const std::string& text) { return scratch.file("input.txt", text); }
  std::string saves() const { return scratch.data() + "/save.db"; }
  e2e::Scratch scratch;
};

}  // namespace

TEST_F(WindowTest, SizeAndFullscreenAreRememberedAndF11SwitchesFullscreen) {
  const std::string data = scratch.dataArg();
  WindowRun first = quiver("--seconds 1.5 --size 960x540" + data);
  ASSERT_EQ(first.status, 0) << first.out;
  // Without a sound device the game says so in one line of its own; the sound
  // library's probing stays off the terminal.
  EXPECT_EQ(first.out.find("ALSA lib"), std::string::npos) << first.out;
  EXPECT_LE(std::count(first.out.begin(), first.out.end(), '\n'), 1) << first.out;
  {
    qv::SaveStore s(saves());
    EXPECT_EQ(s.loadInt("WindowW").value_or(-1), 960);
    EXPECT_EQ(s.loadInt("WindowH").value_or(-1), 540);
    EXPECT_EQ(s.loadInt("Fullscreen").value_or(-1), 0);
  }
  // The next start opens at the remembered size (and keeps it); F11 goes fullscreen.
  // The switch lands some frames after the key: the run goes on well past it,
  // so a loaded machine's slow frames still see it through.
  WindowRun second = quiver("--seconds 3 --input " + input("0.5 key F11\n") + data);
  ASSERT_EQ(second.status, 0) << second.out;
  {
    qv::SaveStore s(saves());
    EXPECT_EQ(s.loadInt("Fullscreen").value_or(-1), 1);
    EXPECT_EQ(s.loadInt("WindowW").value_or(-1), 960);  // the windowed size, kept for leaving fullscreen
    EXPECT_EQ(s.loadInt("WindowH").value_or(-1), 540);
  }
  // Started fullscreen, F11 comes back to the window.
  WindowRun third = quiver("--seconds 3 --input " + input("0.5 key F11\n") + data);
  ASSERT_EQ(third.status, 0) << third.out;
  qv::SaveStore s(saves());
  EXPECT_EQ(s.loadInt("Fullscreen").value_or(-1), 0);
  EXPECT_EQ(s.loadInt("WindowW").value_or(-1), 960);  // back at its own size, not the screen's
  EXPECT_EQ(s.loadInt("WindowH").value_or(-1), 540);
}

TEST_F(WindowTest, AnUnknownKeyNameIsAOneLineError) {
  WindowRun r = quiver("--screenshot " + scratch.path("x.png") + " --seconds 1 --input " +
                       input("0.5 key Escpe\n") + scratch.dataArg());
  EXPECT_EQ(r.status, 2);
  EXPECT_NE(r.out.find("input line 1: unknown key \"Escpe\""), std::string::npos) << r.out;
}

TEST_F(WindowTest, ARecordedRunThroughItsOpeningBurstNeverReachesFullScale) {
  // The run's first seconds: the launchers' opening burst, near misses and the
  // music, mixed as a player hears them, in real time (mono, signed 16 bit).
  const std::string raw = scratch.path("mix.raw");
  WindowRun r = quiver("--scene SampleScene --seconds 10 --bot --seed 2" + scratch.dataArg(),
                       "SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE=" + raw + " ");
  ASSERT_EQ(r.status, 0) << r.out;
  std::ifstream in(raw, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  std::vector<int16_t> mix(bytes.size() / 2);
  std::copy(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(mix.size() * 2),
            reinterpret_cast<char*>(mix.data()));
  ASSERT_GT(mix.size(), 44100u * 8) << "less than 8 s recorded";
  int peak = 0;
  long clipped = 0;
  for (int16_t s : mix) {
    const int m = s < 0 ? -static_cast<int>(s) : s;
    peak = std::max(peak, m);
    clipped += m >= 32767 ? 1 : 0;
  }
  EXPECT_GT(peak, 32768 / 10) << "the run was not heard";
  EXPECT_EQ(clipped, 0) << "peak " << peak;
}
