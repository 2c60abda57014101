// The desktop build under Xvfb: screenshots of the run scene checked by pixels.
// Every check needs drawn art (white figure and glyphs on a blue sky, dark
// stone and plate), so an empty or black frame cannot pass.
#include <gtest/gtest.h>

#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>

namespace {

bool haveXvfb() { return std::system("command -v xvfb-run >/dev/null 2>&1") == 0; }

struct Shot {
  SDL_Surface* s = nullptr;
  ~Shot() {
    if (s) SDL_FreeSurface(s);
  }
  SDL_Color at(int x, int y) const {
    const Uint32 px = static_cast<const Uint32*>(s->pixels)[y * (s->pitch / 4) + x];
    SDL_Color c;
    SDL_GetRGBA(px, s->format, &c.r, &c.g, &c.b, &c.a);
    return c;
  }
  template <class F>
  int count(int x0, int y0, int x1, int y1, F pred) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += pred(at(x, y)) ? 1 : 0;
    return n;
  }
};

bool whiteish(SDL_Color c) { return c.r > 235 && c.g > 235 && c.b > 235; }
bool dark(SDL_Color c) { return c.r + c.g + c.b < 300; }
bool sky(SDL_Color c) { return c.b > 200 && c.b > c.r + 40; }

// Runs the game for 3 s into a PNG and loads it converted to 32-bit pixels.
bool take(Shot& shot, const std::string& name, const std::string& input) {
  const std::string png = std::string(::testing::TempDir()) + name + ".png";
  std::string cmd = std::string("xvfb-run -a ") + QUIVER_BIN + " --screenshot " + png +
                    " --seconds 3 --scene SampleScene --seed 1";
  if (!input.empty()) {
    const std::string in = std::string(::testing::TempDir()) + name + ".txt";
    std::ofstream(in) << input;
    cmd += " --input " + in;
  }
  cmd += " >/dev/null 2>&1";
  if (std::system(cmd.c_str()) != 0) return false;
  SDL_Surface* raw = IMG_Load(png.c_str());
  if (!raw) return false;
  shot.s = SDL_ConvertSurfaceFormat(raw, SDL_PIXELFORMAT_ARGB8888, 0);
  SDL_FreeSurface(raw);
  return shot.s != nullptr;
}

// Mean x of near-white pixels in the band just above the floor, inside the walls.
double figureX(const Shot& s, int& pixels) {
  const int floorY = s.s->h * 573 / 720;  // the floor's top at y = -3.2 of a 10.8-unit view
  double sum = 0;
  pixels = 0;
  for (int y = floorY - s.s->h * 110 / 720; y < floorY - 2; ++y)
    for (int x = s.s->w * 130 / 1280; x < s.s->w * 1190 / 1280; ++x)
      if (whiteish(s.at(x, y))) {
        sum += x;
        ++pixels;
      }
  return pixels ? sum / pixels : -1;
}

class ScreenshotTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!haveXvfb()) GTEST_SKIP() << "xvfb-run is not installed";
  }
};

TEST_F(ScreenshotTest, RunSceneShowsStageFigureButtonsAndScore) {
  Shot a;
  ASSERT_TRUE(take(a, "run_idle", ""));
  ASSERT_EQ(a.s->w, 1280);
  ASSERT_EQ(a.s->h, 720);
  // Background: open sky above the figure.
  EXPECT_GT(a.count(400, 430, 560, 470, sky), 0.8 * 160 * 40);
  // Stage: the floor slab is stone, not sky.
  EXPECT_EQ(a.count(330, 585, 930, 600, sky), 0);
  EXPECT_GT(a.count(330, 585, 930, 600, [](SDL_Color c) { return !whiteish(c) && c.r < 200 && c.b - c.r < 60; }),
            600 * 15 * 8 / 10);
  // The figure stands on the floor near the stage centre (x 0.3 units right of the middle).
  int pixels = 0;
  const double x = figureX(a, pixels);
  EXPECT_GT(pixels, 300);
  EXPECT_NEAR(x, 660, 40);
  // The four buttons: each a white glyph at its place in the bottom corners.
  for (int cx : {100, 260, 1020, 1180}) EXPECT_GT(a.count(cx - 30, 590, cx + 30, 650, whiteish), 300) << cx;
  // The score plate, top centre: dark plate with a white number.
  EXPECT_GT(a.count(560, 25, 720, 80, dark), 2000);
  EXPECT_GT(a.count(600, 25, 680, 80, whiteish), 150);
}

TEST_F(ScreenshotTest, HoldingRightRunsTheFigureRight) {
  Shot a, b;
  ASSERT_TRUE(take(a, "run_still", ""));
  ASSERT_TRUE(take(b, "run_right", "0.2 press right\n"));
  int pa = 0, pb = 0;
  const double xa = figureX(a, pa), xb = figureX(b, pb);
  ASSERT_GT(pa, 300);
  ASSERT_GT(pb, 300);
  EXPECT_GT(xb, xa + 300);
  // The held right button is drawn larger: its white glyph covers more pixels.
  EXPECT_GT(b.count(180, 540, 340, 700, whiteish), a.count(180, 540, 340, 700, whiteish) * 1.2);
}

}  // namespace
