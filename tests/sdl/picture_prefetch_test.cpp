// Pictures decoded ahead of use: each comes out once with the pixels a plain
// load gives (opaque ones widened to 32 bits), names never asked for or missing
// files fall back to the caller, and release() frees what nobody took.
#include "engine/sdl/picture_prefetch.h"

#include <SDL_image.h>
#include <gtest/gtest.h>

#include <string>

using qv::sdl::PicturePrefetch;

namespace {

const std::string kArt = std::string(QUIVER_ASSETS) + "/art";

// The colour at (x, y) as RGBA, whatever the surface's format.
Uint32 rgbaAt(SDL_Surface* s, int x, int y) {
  SDL_Surface* c = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
  const Uint32 px = static_cast<const Uint32*>(c->pixels)[y * (c->pitch / 4) + x];
  SDL_FreeSurface(c);
  return px;
}

class PicturePrefetchTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(IMG_Init(IMG_INIT_PNG) & IMG_INIT_PNG); }
  void TearDown() override { IMG_Quit(); }
};

TEST_F(PicturePrefetchTest, GivesEachPictureOnceWithThePixelsOfAPlainLoad) {
  PicturePrefetch p(kArt, {"bg_00", "heart_full", "bg_00", "no_such_picture"});
  p.waitAll();
  for (const char* name : {"bg_00", "heart_full"}) {
    qv::sdl::DecodedPicture d;
    ASSERT_TRUE(p.take(name, d)) << name;
    SDL_Surface* got = d.surface;
    SDL_Surface* plain = IMG_Load((kArt + "/" + name + ".png").c_str());
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(got->w, plain->w);
    EXPECT_EQ(got->h, plain->h);
    EXPECT_EQ(got->format->BytesPerPixel, 4) << name;
    for (int y : {0, plain->h / 3, plain->h - 1})
      for (int x : {0, plain->w / 2, plain->w - 1}) EXPECT_EQ(rgbaAt(got, x, y), rgbaAt(plain, x, y)) << name;
    SDL_FreeSurface(plain);
    SDL_FreeSurface(got);
    EXPECT_FALSE(p.take(name, d)) << "a picture is handed out once";
  }
  qv::sdl::DecodedPicture none;
  EXPECT_FALSE(p.take("no_such_picture", none));  // the caller loads it and reports it missing
  EXPECT_FALSE(p.take("never_asked_for", none));
  EXPECT_EQ(none.surface, nullptr);
}

TEST_F(PicturePrefetchTest, APictureNoWorkerHasStartedFallsBackToTheCaller) {
  // One worker at most per core; with more names than workers, the last name is
  // still queued right after construction unless the workers were very quick.
  PicturePrefetch p(kArt, {"bg_00", "bg_01", "bg_02", "bg_03", "bg_04", "bg_05", "bg_06", "heart_full"});
  qv::sdl::DecodedPicture s;
  if (p.take("heart_full", s)) {
    ASSERT_NE(s.surface, nullptr);
    SDL_FreeSurface(s.surface);
  } else {
    EXPECT_EQ(s.surface, nullptr);
  }
  EXPECT_FALSE(p.take("heart_full", s)) << "taken either way";
  p.waitAll();  // the queued ones are still decoded
  ASSERT_TRUE(p.take("bg_06", s));
  SDL_FreeSurface(s.surface);
}

TEST_F(PicturePrefetchTest, ReleaseFreesWhatNobodyTookAndEndsTheHandingOut) {
  PicturePrefetch p(kArt, {"logo", "stage_floor", "btn_jump"});
  p.waitAll();
  p.release();
  qv::sdl::DecodedPicture s;
  EXPECT_FALSE(p.take("logo", s));
  EXPECT_EQ(s.surface, nullptr);
  PicturePrefetch empty(kArt, {});
  EXPECT_FALSE(empty.take("logo", s));
}

}  // namespace
