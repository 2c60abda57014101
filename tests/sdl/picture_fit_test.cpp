// Pictures shrunk at load: the area average keeps soft edges their own colour
// (no transparent black bleeding in), every pixel format reads alike, and the
// resolution kept follows the screen, the kind of picture and its size.
#include "engine/sdl/picture_fit.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/sdl/picture_scale.h"

using namespace qv::sdl;

namespace {

SDL_Surface* rgba(int w, int h, Uint32 fill) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(s, nullptr, fill);
  return s;
}

void put(SDL_Surface* s, int x, int y, Uint8 r, Uint8 g, Uint8 b, Uint8 a) {
  static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x] = SDL_MapRGBA(s->format, r, g, b, a);
}

SDL_Color at(SDL_Surface* s, int x, int y) {
  SDL_Color c;
  SDL_GetRGBA(static_cast<Uint32*>(s->pixels)[y * (s->pitch / 4) + x], s->format, &c.r, &c.g, &c.b, &c.a);
  return c;
}

TEST(ShrinkPicture, AnEdgeAgainstTransparencyKeepsItsColourAndSharesItsCover) {
  // Red against fully transparent black, halved (2 -> 1) and by a third (3 -> 2).
  for (int srcW : {4, 6}) {
    SDL_Surface* src = rgba(srcW, 2, 0);
    for (int y = 0; y < 2; ++y) put(src, 0, y, 255, 0, 0, 255);
    SDL_Surface* out = shrinkPicture(src, srcW == 4 ? 2 : 4, 1);
    ASSERT_NE(out, nullptr);
    const SDL_Color c = at(out, 0, 0);
    EXPECT_EQ(c.r, 255) << srcW;
    EXPECT_EQ(c.g, 0);
    EXPECT_NEAR(c.a, srcW == 4 ? 128 : 170, 1) << "a half / two thirds covered texel";
    EXPECT_EQ(at(out, 1, 0).a, 0);
    SDL_FreeSurface(out);
    SDL_FreeSurface(src);
  }
}

TEST(ShrinkPicture, UniformPicturesStayUniformAtAnyRatioAndFormat) {
  SDL_Surface* src = rgba(1920, 1080, 0);
  SDL_FillRect(src, nullptr, SDL_MapRGBA(src->format, 40, 120, 200, 255));
  SDL_Surface* rgb24 = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB24, 0);
  SDL_Surface* xrgb = SDL_ConvertSurfaceFormat(src, SDL_PIXELFORMAT_RGB888, 0);
  for (SDL_Surface* in : {src, rgb24, xrgb}) {
    for (auto [w, h] : {std::pair{1280, 720}, {960, 540}, {333, 187}, {1, 1}}) {
      SDL_Surface* out = shrinkPicture(in, w, h);
      ASSERT_NE(out, nullptr);
      EXPECT_EQ(out->w, w);
      EXPECT_EQ(out->h, h);
      for (auto [x, y] : {std::pair{0, 0}, {w - 1, h - 1}, {w / 2, h / 3}}) {
        const SDL_Color c = at(out, x, y);
        EXPECT_EQ(c.r, 40) << SDL_GetPixelFormatName(in->format->format) << " " << w;
        EXPECT_EQ(c.g, 120);
        EXPECT_EQ(c.b, 200);
        EXPECT_EQ(c.a, 255);
      }
      SDL_FreeSurface(out);
    }
  }
  SDL_FreeSurface(xrgb);
  SDL_FreeSurface(rgb24);
  SDL_FreeSurface(src);
}

TEST(PictureFit, KeepsWhatTheScreenShows) {
  const std::string dir = ::testing::TempDir() + "picture_fit_art";
  std::filesystem::create_directories(dir);
  std::ofstream(dir + "/raster_zoom.txt") << "# zoom\nbg_00 1\n";
  PictureFit fit;
  fit.readZoomTable(dir);
  struct Case {
    int screenW, screenH;
    const char* name;
    int fileW, fileH;
    float want;
  } cases[] = {
      {0, 0, "logo", 1800, 600, 2.0f},             // screen not known yet: the file as it is
      {1280, 720, "logo", 1800, 600, 1.0f},        // 1.5 times the screen's 2/3
      {1280, 720, "bg_00", 1920, 1080, 2.0f / 3},  // a background: exactly the screen
      {1280, 720, "slot_frame", 400, 400, 2.0f},   // small: kept
      {1920, 1080, "logo", 1800, 600, 1.5f},
      {3840, 2160, "logo", 1800, 600, 2.0f},  // never more than the file has
      {3840, 2160, "bg_00", 1920, 1080, 1.0f},
      {1280, 1024, "logo", 1800, 600, 1.5f * 1024 / 1080},  // the taller side sets the scale
  };
  for (const Case& c : cases) {
    fit.setScreen(c.screenW, c.screenH);
    EXPECT_NEAR(fit.wanted(c.name, c.fileW, c.fileH), c.want, 1e-4) << c.name << " at " << c.screenW;
  }
  // fit() keeps the design size whatever it keeps of the texels.
  fit.setScreen(1280, 720);
  const DecodedPicture d = fit.fit("logo", rgba(1800, 600, 0xff0000ff), 2.0f);
  ASSERT_NE(d.surface, nullptr);
  EXPECT_EQ(d.surface->w, 900);
  EXPECT_EQ(d.surface->h, 300);
  EXPECT_FLOAT_EQ(d.design.x, 900);
  EXPECT_FLOAT_EQ(d.design.y, 300);
  EXPECT_FLOAT_EQ(d.zoom, 1.0f);
  SDL_FreeSurface(d.surface);
  std::filesystem::remove_all(dir);
}

}  // namespace

namespace {

TEST(PictureFit, ABackgroundIsReadFromTheSmallestCopyThatHoldsTheScreen) {
  PictureFit fit;
  fit.readZoomTable(std::string(QUIVER_ASSETS) + "/art");
  struct Case {
    int screenW, screenH, texW, texH;
  } cases[] = {
      {1280, 720, 1280, 720},    // the default window: its own copy, nothing to shrink
      {1366, 768, 1366, 768},    // a little larger: the 1x picture, shrunk
      {1920, 1080, 1920, 1080},  // the 1x picture as it is
      {0, 0, 1920, 1080},
  };
  for (const Case& c : cases) {
    fit.setScreen(c.screenW, c.screenH);
    const DecodedPicture d = fit.load(std::string(QUIVER_ASSETS) + "/art", "bg_00");
    ASSERT_NE(d.surface, nullptr);
    EXPECT_EQ(d.surface->w, c.texW) << c.screenW;
    EXPECT_EQ(d.surface->h, c.texH) << c.screenW;
    EXPECT_EQ(d.surface->format->BytesPerPixel, 4);
    EXPECT_NEAR(d.design.x, 1920, 0.5f);
    EXPECT_NEAR(d.design.y, 1080, 0.5f);
    SDL_FreeSurface(d.surface);
  }
  fit.setScreen(1280, 720);
  EXPECT_EQ(fit.load(std::string(QUIVER_ASSETS) + "/art", "no_such_picture").surface, nullptr);
}

}  // namespace
