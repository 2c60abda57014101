// Batched drawing on the accelerated renderer the window chooses (through the
// offscreen video driver, no display needed): pictures packed on a shared atlas
// page draw like pictures with textures of their own, runs on one texture go out
// as one call, and the software renderer keeps drawing each quad on its own.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "engine/sdl/quad_batch.h"
#include "engine/sdl/renderer_choice.h"
#include "engine/sdl/sprite_atlas.h"
#include "engine/sdl/sprite_store.h"

using namespace qv::sdl;

namespace {

// The window and the buffer in readFrame both take this size. They must stay equal, because
// readFrame reads the whole target into kW * kH pixels.
constexpr int kW = 160, kH = 120;

// A picture whose edges differ from its inside, so that sampling past an edge shows.
SDL_Surface* picture(int w, int h, Uint32 seed) {
  SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, w, h, 32, SDL_PIXELFORMAT_RGBA32);
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      // The one-pixel rim is half-clear yellow whatever the seed; only the inside changes from
      // picture to picture.
      const bool edge = x == 0 || y == 0 || x == w - 1 || y == h - 1;
      // The products wrap at 256 and the seed shifts them. With seed 3 the pixel at (1, 1) gets r
      // = 37 + 3 = 40 and g = 53 + 21 = 74.
      const Uint8 r = static_cast<Uint8>((x * 37 + seed) & 255),
                  g = static_cast<Uint8>((y * 53 + seed * 7) & 255);
      const Uint32 px =
          edge ? SDL_MapRGBA(s->format, 255, 255, 0, 200) : SDL_MapRGBA(s->format, r, g, 90, 255);
      // The pitch counts bytes and may be wider than the row, so the row is found through a byte
      // pointer before x steps in whole pixels.
      reinterpret_cast<Uint32*>(static_cast<Uint8*>(s->pixels) + y * s->pitch)[x] = px;
    }
  }
  // The caller owns the surface and frees it. Handing it to an atlas does not change that: the
  // tests still free theirs after add().
  return s;
}

std::vector<Uint32> readFrame(SDL_Renderer* r) {
  std::vector<Uint32> px(kW * kH);
  // A fixed pixel format lets frames be compared whatever the renderer stores inside. It reads
  // what has been drawn so far, so a batch must be flushed first, and nothing here presents the
  // frame before reading.
  SDL_RenderReadPixels(r, nullptr, SDL_PIXELFORMAT_ARGB8888, px.data(), kW * 4);
  return px;
}

int largestChannelDifference(const std::vector<Uint32>& a, const std::vector<Uint32>& b) {
  int worst = 0;
  // The loop runs over the length of `a`, so `b` must be at least as long; two frames from
  // readFrame always match.
  for (size_t i = 0; i < a.size(); ++i) {
    for (int shift = 0; shift < 32; shift += 8) {
      // Each channel becomes an int before the subtraction, since unsigned values would wrap below
      // zero. 0xFF102030 against 0xFF112030 gives 1, from the red byte at shift 16.
      worst = std::max(
          worst, std::abs(static_cast<int>((a[i] >> shift) & 255) - static_cast<int>((b[i] >> shift) & 255)));
    }
  }
  return worst;
}

class SpriteBatchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qv::Log::setEcho(false);
    // The hint has to be set before SDL_Init, which is when the video driver is picked.
    SDL_SetHint(SDL_HINT_VIDEODRIVER, "offscreen");
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    window = SDL_CreateWindow("batch", 0, 0, kW, kH, SDL_WINDOW_HIDDEN);
    if (window) renderer = createAcceleratedRenderer(window, SDL_RENDERER_ACCELERATED);
    SDL_RendererInfo info;
    // The checks run in this order so that info.flags is read only after SDL has filled it in. A
    // skip here keeps the test body from running, but TearDown still runs, possibly with null
    // handles.
    if (!renderer || SDL_GetRendererInfo(renderer, &info) != 0 || (info.flags & SDL_RENDERER_SOFTWARE))
      GTEST_SKIP() << "no accelerated renderer on the offscreen driver: " << SDL_GetError();
  }
  void TearDown() override {
    // The renderer goes before its window, and both before SDL_Quit. The atlases, stores and
    // batches are locals of the test bodies, so they are already gone by now.
    if (renderer) SDL_DestroyRenderer(renderer);
    if (window) SDL_DestroyWindow(window);
    SDL_Quit();
    // Tests that never called makeArtDir leave the path empty and have nothing to remove.
    if (!artDir.empty()) std::filesystem::remove_all(artDir);
  }
  /// A picture folder of this test's own, removed after it.
  const std::filesystem::path& makeArtDir() {
    // The process id and the test's name keep runs side by side from sharing a folder or deleting
    // each other's pictures.
    artDir = std::filesystem::temp_directory_path() /
             ("quiver_art_" + std::to_string(::getpid()) + "_" +
              ::testing::UnitTest::GetInstance()->current_test_info()->name());
    std::filesystem::create_directories(artDir);
    return artDir;
  }
  void clear() {
    // An opaque background that is not black, so the half-clear rims mix with something that
    // shows.
    SDL_SetRenderDrawColor(renderer, 20, 30, 40, 255);
    SDL_RenderClear(renderer);
  }
  SDL_Window* window = nullptr;
  SDL_Renderer* renderer = nullptr;
  std::filesystem::path artDir;
};

// Corners of a w x h quad about (cx, cy), turned by `deg`.
void quad(float cx, float cy, float w, float h, float deg, glm::vec2 out[4]) {
  // The corners come out bottom-left, bottom-right, top-right, top-left, with y growing downwards,
  // so a positive angle turns clockwise on screen. quad(60, 60, 40, 40, 0) gives (40, 80), (80,
  // 80), (80, 40), (40, 40).
  const float a = glm::radians(deg), c = std::cos(a), s = std::sin(a);
  const glm::vec2 local[4] = {{-w / 2, h / 2}, {w / 2, h / 2}, {w / 2, -h / 2}, {-w / 2, -h / 2}};
  for (int i = 0; i < 4; ++i)
    out[i] = {cx + local[i].x * c - local[i].y * s, cy + local[i].x * s + local[i].y * c};
}

// Each case draws the same quad twice on a cleared frame, first from a texture of its own and then
// from the atlas page, and compares the two frames.
TEST_F(SpriteBatchTest, APackedPictureDrawsLikeItsOwnTextureAtEveryScaleTurnAndFlip) {
  // Neighbours on the page in loud colours: any bleed across the border shows.
  SpriteAtlas atlas(renderer);
  SpriteAtlas::Place before, packed, after;
  SDL_Surface* loudA = picture(9, 9, 200);
  SDL_Surface* pic = picture(12, 8, 3);
  SDL_Surface* loudB = picture(7, 11, 99);
  // The picture under test is added between the two others, so that it has neighbours on the page.
  ASSERT_TRUE(atlas.add(loudA, before));
  ASSERT_TRUE(atlas.add(pic, packed));
  ASSERT_TRUE(atlas.add(loudB, after));
  EXPECT_EQ(atlas.pages(), 1u);
  EXPECT_EQ(packed.texture, before.texture);
  SDL_Texture* own = SDL_CreateTextureFromSurface(renderer, pic);
  SDL_SetTextureBlendMode(own, SDL_BLENDMODE_BLEND);
  // With linear filtering a scaled quad mixes neighbouring texels, which is where a packed picture
  // could pick up something beyond its edge.
  SDL_SetTextureScaleMode(own, SDL_ScaleModeLinear);

  struct Case {
    float w, h, deg;
    UvRect uv;
    glm::vec4 color;
  };
  // A uv rectangle is given as min and max in shares of the picture. A min.x of 1 with a max.x of
  // 0 mirrors it, and {0, 0.5} to {0.5, 1} takes 6 x 4 texels of the 12 x 8 picture.
  const Case cases[] = {
      {12, 8, 0, {}, {1, 1, 1, 1}},                       // native size
      {60, 40, 0, {}, {1, 1, 1, 1}},                      // magnified: edge texels blend with the border
      {5, 3, 0, {}, {1, 1, 1, 1}},                        // minified
      {50, 30, 33, {}, {1, 0.5f, 0.8f, 0.7f}},            // turned and tinted
      {48, 32, 0, {{1, 0}, {0, 1}}, {1, 1, 1, 1}},        // flipped
      {40, 40, 0, {{0, 0.5f}, {0.5f, 1}}, {1, 1, 1, 1}},  // a part (a partial tile)
  };
  for (const Case& c : cases) {
    glm::vec2 q[4];
    // The centre at (80.3, 60.2) keeps the corners off whole pixels: the 12 wide quad runs from x
    // = 74.3 to 86.3.
    quad(kW / 2.0f + 0.3f, kH / 2.0f + 0.2f, c.w, c.h, c.deg, q);
    QuadBatch batch(renderer);
    // Without merging the batch would draw each quad by itself, and the test would not cover the
    // batched path.
    ASSERT_TRUE(batch.merging());
    clear();
    batch.add(own, q, c.uv, c.color);
    batch.flush();
    const auto expected = readFrame(renderer);
    clear();
    // part() turns the uv within the picture into the uv of the same piece within the page, so one
    // case serves both textures.
    batch.add(packed.texture, q, packed.uv.part(c.uv), c.color);
    batch.flush();
    // A difference of 1 per channel is allowed, for rounding at the different texture coordinates.
    EXPECT_LE(largestChannelDifference(expected, readFrame(renderer)), 1)
        << c.w << "x" << c.h << " at " << c.deg;
  }
  SDL_DestroyTexture(own);
  SDL_FreeSurface(loudA);
  SDL_FreeSurface(pic);
  SDL_FreeSurface(loudB);
}

TEST_F(SpriteBatchTest, RunsOnOneTextureAndBlendGoOutAsOneCallInDrawOrder) {
  SpriteAtlas atlas(renderer);
  SpriteAtlas::Place a, b;
  SDL_Surface* sa = picture(8, 8, 1);
  SDL_Surface* sb = picture(8, 8, 150);
  ASSERT_TRUE(atlas.add(sa, a));
  ASSERT_TRUE(atlas.add(sb, b));
  // One texel too long but only 4 high, so the length alone has to turn it away.
  SDL_Surface* wide = picture(SpriteAtlas::kMaxSide + 1, 4, 5);
  SDL_Surface* big = picture(300, 300, 5);
  SpriteAtlas::Place none;
  EXPECT_FALSE(atlas.add(wide, none)) << "a long picture keeps a texture of its own";
  EXPECT_FALSE(atlas.add(big, none)) << "so does a large one";
  SDL_Texture* other = SDL_CreateTextureFromSurface(renderer, sa);

  QuadBatch batch(renderer);
  glm::vec2 q[4];
  // Two different pictures of one page, overlapping: one call, the later on top.
  clear();
  quad(60, 60, 40, 40, 0, q);
  batch.add(a.texture, q, a.uv, {1, 1, 1, 1});
  // This quad covers x from 50 to 90 and the first one 40 to 80, so the strip from 50 to 80 shows
  // which was drawn last.
  quad(70, 60, 40, 40, 0, q);
  batch.add(b.texture, q, b.uv, {1, 1, 1, 1});
  batch.flush();
  EXPECT_EQ(batch.calls(), 1);
  const auto merged = readFrame(renderer);
  clear();
  quad(60, 60, 40, 40, 0, q);
  // The reference frame skips the batch and draws the two quads directly, in the same order.
  drawQuad(renderer, a.texture, q, a.uv, {1, 1, 1, 1});
  quad(70, 60, 40, 40, 0, q);
  drawQuad(renderer, b.texture, q, b.uv, {1, 1, 1, 1});
  EXPECT_LE(largestChannelDifference(merged, readFrame(renderer)), 1);

  // Another texture or blend mode starts a new call; an invisible quad adds nothing.
  batch.add(a.texture, q, a.uv, {1, 1, 1, 1});
  batch.add(other, q, {}, {1, 1, 1, 1});
  batch.add(other, q, {}, {1, 1, 1, 1}, SDL_BLENDMODE_ADD);
  batch.add(other, q, {}, {1, 1, 1, 0});
  batch.flush();
  // The count carries on across flushes: 1 from the merged pair, then one each for the page, for
  // `other` blended and for `other` added. The quad with alpha 0 makes no fourth new call.
  EXPECT_EQ(batch.calls(), 4);
  SDL_BlendMode mode;
  // The last visible quad used `other` with the add mode, so a mode left behind would show here.
  SDL_GetTextureBlendMode(other, &mode);
  EXPECT_EQ(mode, SDL_BLENDMODE_BLEND) << "the texture's own mode is put back";
  SDL_DestroyTexture(other);
  SDL_FreeSurface(sa);
  SDL_FreeSurface(sb);
  SDL_FreeSurface(wide);
  SDL_FreeSurface(big);
}

TEST_F(SpriteBatchTest, TheStorePacksSmallPicturesOnlyOnAnAcceleratedRenderer) {
  const auto& dir = makeArtDir();
  SDL_Surface* small = picture(30, 20, 1);
  SDL_Surface* large = picture(SpriteAtlas::kMaxSide + 10, 40, 2);
  IMG_SavePNG(small, (dir / "small.png").c_str());
  IMG_SavePNG(large, (dir / "large.png").c_str());
  {
    SpriteStore store(renderer, dir.string());
    const SpriteImage& s = store.get("small");
    EXPECT_FALSE(s.packed) << "packed before the next frame, not while one draws";
    // The size is noted now because `s` refers to the store's own entry, which packNew() changes
    // in place.
    const size_t own = s.bytes;
    store.packNew();
    EXPECT_TRUE(s.packed);
    EXPECT_LT(s.uv.max.x - s.uv.min.x, 0.1f);
    EXPECT_FLOAT_EQ(s.size.x, 30 / SpriteStore::kRasterZoom) << "design size as before";
    const SpriteImage& l = store.get("large");
    EXPECT_FALSE(l.packed);
    EXPECT_EQ(l.uv.max, glm::vec2(1, 1));
    // The page counts in full at 4 bytes a texel, however little of it is used, and the small
    // picture's former texture no longer counts.
    EXPECT_EQ(store.textureBytes(), size_t{SpriteAtlas::kPageSize} * SpriteAtlas::kPageSize * 4 + l.bytes);
    EXPECT_GT(own, 0u);
    store.packNew();
    EXPECT_FALSE(l.packed) << "large pictures keep their own texture";
  }
  {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, 64, 64, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(frame);
    {
      // The inner block ends the store's life before its renderer is destroyed, and the frame that
      // renderer draws into is freed last.
      SpriteStore store(soft, dir.string());
      const SpriteImage& s = store.get("small");
      store.packNew();
      EXPECT_FALSE(s.packed) << "screenshots keep one texture per picture";
      EXPECT_EQ(s.uv.min, glm::vec2(0, 0));
      EXPECT_FALSE(QuadBatch(soft).merging());
    }
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(frame);
  }
  SDL_FreeSurface(small);
  SDL_FreeSurface(large);
}

TEST_F(SpriteBatchTest, AScreenThatGrowsNeverPacksThePixelsDecodedForTheSmallerOne) {
  const auto& dir = makeArtDir();
  SDL_Surface* big = picture(1024, 600, 3);
  IMG_SavePNG(big, (dir / "big.png").c_str());
  {
    SpriteStore store(renderer, dir.string());
    store.setScreen(480, 270);
    // 270 of 1080 lines is a quarter, and 1.5 times that is a zoom of 0.375, or about 192 texels
    // across out of 1024.
    EXPECT_LT(store.get("big").zoom, 0.5f) << "shrunk small enough to wait for the atlas";
    // The screen must change between get() and packNew(), while the small copy is still waiting to
    // be packed.
    store.setScreen(1920, 1080);
    const SpriteImage& sharp = store.get("big");
    store.packNew();
    EXPECT_FALSE(sharp.packed) << "the small copy must not replace the sharp one";
    EXPECT_FLOAT_EQ(sharp.zoom, 1.5f);
  }
  SDL_FreeSurface(big);
}

TEST_F(SpriteBatchTest, APageWhosePicturesAreAllGoneIsFreedAndTheNewestIsFilledAgain) {
  SpriteAtlas atlas(renderer);
  SDL_Surface* pic = picture(250, 250, 4);  // 16 to a page with their borders
  std::vector<SpriteAtlas::Place> first(16);
  for (auto& p : first) ASSERT_TRUE(atlas.add(pic, p));
  SpriteAtlas::Place second;
  ASSERT_TRUE(atlas.add(pic, second));
  ASSERT_EQ(atlas.pages(), 2u);
  ASSERT_NE(second.texture, first[0].texture);
  const size_t page = size_t{SpriteAtlas::kPageSize} * SpriteAtlas::kPageSize * 4;

  // The atlas is told only the texture, once for each picture placed on it. This loop gives back
  // 15 of the 16.
  for (size_t i = 0; i + 1 < first.size(); ++i) atlas.release(first[i].texture);
  EXPECT_EQ(atlas.pages(), 2u) << "one picture still on the first page";
  atlas.release(first.back().texture);
  EXPECT_EQ(atlas.pages(), 1u);
  EXPECT_EQ(atlas.bytes(), page);
  int w = 0;
  // The query returns 0 for a live texture, so this shows that the right page was freed.
  EXPECT_EQ(SDL_QueryTexture(second.texture, nullptr, nullptr, &w, nullptr), 0) << "the other page lives on";

  atlas.release(second.texture);
  EXPECT_EQ(atlas.pages(), 1u) << "the page taking pictures is kept";
  SpriteAtlas::Place again;
  ASSERT_TRUE(atlas.add(pic, again));
  EXPECT_EQ(again.texture, second.texture);
  // The first place on a page starts one border in from the corner on both axes, so this uv means
  // the emptied page is being filled from the beginning.
  EXPECT_EQ(again.uv.min, glm::vec2(SpriteAtlas::kBorder) / float(SpriteAtlas::kPageSize))
      << "from its start";
  SDL_FreeSurface(pic);
}

TEST_F(SpriteBatchTest, OverItsBudgetTheStoreDropsTheOldestPageWholeAndFreesIt) {
  const auto& dir = makeArtDir();
  SDL_Surface* pic = picture(250, 250, 6);
  SDL_Surface* big = picture(SpriteAtlas::kMaxSide + 40, 300, 7);  // a texture of its own
  IMG_SavePNG(big, (dir / "big.png").c_str());
  {
    SpriteStore store(renderer, dir.string());
    store.setScreen(1920, 1080);
    // Pictures until a second page opens, each packed as a frame would.
    std::vector<std::string> names;
    // With 16 pictures to a page the 17th, "p16", opens the second one. The limit of 64 ends the
    // loop if no second page ever comes.
    while (store.atlasPages() < 2 && names.size() < 64) {
      names.push_back("p" + std::to_string(names.size()));
      IMG_SavePNG(pic, (dir / (names.back() + ".png")).c_str());
      store.get(names.back());
      store.packNew();
    }
    ASSERT_EQ(store.atlasPages(), 2u);
    SDL_Texture* firstPage = store.get(names.front()).texture;
    const std::string newest = names.back();
    ASSERT_TRUE(store.get(newest).packed);
    ASSERT_NE(store.get(newest).texture, firstPage);
    const size_t page = size_t{SpriteAtlas::kPageSize} * SpriteAtlas::kPageSize * 4;

    // Room for one page, the big picture and 1 MiB to spare. Two pages and the big picture go over
    // it, and dropping one page is enough to get back under.
    store.setBudget(page + (size_t{1} << 20) + static_cast<size_t>(big->w * big->h * 4));
    const SpriteImage& b = store.get("big");  // past the budget: the first page goes, not one of its pictures
    EXPECT_FALSE(b.packed);
    EXPECT_EQ(store.atlasPages(), 1u);
    EXPECT_EQ(store.textureBytes(), page + b.bytes);
    // What remains is "big" and the newest picture, the only one on the second page.
    EXPECT_EQ(store.loaded(), 2u) << "the first page's pictures are dropped with it";
    EXPECT_TRUE(store.get(newest).packed) << "the newer page stays";

    const SpriteImage& back = store.get(names.front());  // loads again when drawn
    EXPECT_TRUE(back.texture);
    store.packNew();
    EXPECT_TRUE(back.packed);
    EXPECT_EQ(back.texture, store.get(newest).texture) << "onto the page still open";
    EXPECT_EQ(store.atlasPages(), 1u);
  }
  SDL_FreeSurface(pic);
  SDL_FreeSurface(big);
}

TEST_F(SpriteBatchTest, APictureDroppedWhileABatchHoldsItQueuedLivesUntilTheNextFrame) {
  const auto& dir = makeArtDir();
  SDL_Surface* big = picture(SpriteAtlas::kMaxSide + 40, 300, 7);  // textures of their own
  IMG_SavePNG(big, (dir / "a.png").c_str());
  IMG_SavePNG(big, (dir / "b.png").c_str());
  {
    SpriteStore store(renderer, dir.string());
    store.setScreen(1920, 1080);
    // One and a half times the size of one picture: the first fits, and the second pushes the
    // total to two.
    store.setBudget(static_cast<size_t>(big->w * big->h * 4) * 3 / 2);  // room for one
    // The bare texture pointer is kept, not the store's entry, because that entry is dropped
    // further down.
    SDL_Texture* a = store.get("a").texture;
    ASSERT_TRUE(a);
    QuadBatch batch(renderer);
    ASSERT_TRUE(batch.merging());
    const glm::vec2 corners[4] = {{0, 40}, {40, 40}, {40, 0}, {0, 0}};
    batch.add(a, corners, {}, glm::vec4(1));
    store.get("b");  // drops "a" while its quad is still queued
    ASSERT_EQ(store.loaded(), 1u);
    int w = 0;
    EXPECT_EQ(SDL_QueryTexture(a, nullptr, nullptr, &w, nullptr), 0) << "freed under the batch";
    // Clears older messages, so that the check after the flush sees only errors the flush itself
    // caused.
    SDL_ClearError();
    batch.flush();
    EXPECT_EQ(batch.calls(), 1);
    EXPECT_STREQ(SDL_GetError(), "");
    store.packNew();  // the next frame: now it goes
    // Only "b" is counted now; the texture kept alive for the batch has left the total.
    EXPECT_EQ(store.textureBytes(), store.get("b").bytes);
  }
  SDL_FreeSurface(big);
}

// The window's choice, which the cases above draw through: the preferred driver
// when SDL offers it, unless the player named one.
TEST_F(SpriteBatchTest, TheWindowAsksForOpenGLES2UnlessThePlayerNamedADriver) {
  auto offered = [](const char* name) {
    for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
      SDL_RendererInfo info;
      if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::string(info.name) == name) return true;
    }
    return false;
  };
  if (!offered(kPreferredRenderDriver))
    GTEST_SKIP() << "SDL offers no " << kPreferredRenderDriver << " driver";
  // A missing renderer reads as "none", so a failed creation shows up as a failed comparison and
  // not as a crash.
  auto nameOf = [](SDL_Renderer* r) {
    SDL_RendererInfo info{};
    return r && SDL_GetRendererInfo(r, &info) == 0 ? std::string(info.name) : std::string("none");
  };
  EXPECT_EQ(nameOf(renderer), kPreferredRenderDriver);
  // SDL allows one renderer per window, so the fixture's has to go before another is made. Setting
  // it to null keeps TearDown from destroying it a second time.
  SDL_DestroyRenderer(renderer);
  renderer = nullptr;
  struct Case {
    const char* named;
    const char* expected;
  };
  for (const Case c : {Case{"software", "software"}, Case{"opengl", "opengl"}}) {
    if (!offered(c.named)) continue;
    // The hint has to be in place before the renderer is created. The named driver wins even for
    // "software", although the flags ask for an accelerated one.
    SDL_SetHint(SDL_HINT_RENDER_DRIVER, c.named);
    SDL_Renderer* r = createAcceleratedRenderer(window, SDL_RENDERER_ACCELERATED);
    EXPECT_EQ(nameOf(r), c.expected) << "the player named " << c.named;
    if (r) SDL_DestroyRenderer(r);
    // Takes the choice back, so that it does not carry over into the next round or a later test.
    SDL_ResetHint(SDL_HINT_RENDER_DRIVER);
  }
}

}  // namespace
