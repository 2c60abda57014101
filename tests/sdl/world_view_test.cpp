// The world renderer skips sprites out of view: one whose picture reaches the
// view by its turn, its scale or the camera's turn or zoom is still drawn, and
// one that misses the view adds nothing to the frame. Software renderer on a
// plain surface, no display needed.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/present/camera.h"
#include "engine/present/sprite_renderer.h"
#include "engine/sdl/sprite_store.h"
#include "engine/sdl/world_renderer.h"

using namespace qv;

namespace {

constexpr int kW = 200, kH = 100;  // the default view (10 units high) at 10 pixels a unit

struct Case {
  const char* what;
  glm::vec2 at;
  float turn = 0, scale = 1;
  float cameraTurn = 0, cameraSize = 5;
  bool seen;
};

TEST(WorldViewTest, SpritesOutOfViewAreSkippedAndThoseThatReachItAreDrawn) {
  Log::setEcho(false);
  const auto dir = std::filesystem::temp_directory_path() / ("quiver_view_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  SDL_Surface* block = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(block, nullptr, SDL_MapRGBA(block->format, 255, 255, 255, 255));
  IMG_SavePNG(block, (dir / "block.png").c_str());
  SDL_FreeSurface(block);
  Screen::setSize(kW, kH);

  // The view spans x -10..10 and y -5..5; every sprite is 2 x 2 units.
  const Case cases[] = {
      {"in the middle", {0, 0}, 0, 1, 0, 5, true},
      {"past the right edge", {11.5f, 0}, 0, 1, 0, 5, false},
      {"a corner turned into view", {11.2f, 0}, 45, 1, 0, 5, true},
      {"scaled into view", {12.5f, 0}, 0, 3, 0, 5, true},
      {"above the view", {0, 7}, 0, 1, 0, 5, false},
      {"above, in a view turned on its side", {0, 7}, 0, 1, 90, 5, true},
      {"beside, out of a view turned on its side", {12, 0}, 0, 1, 90, 5, false},
      {"in a view zoomed out", {12, 0}, 0, 1, 0, 8, true},
      {"out of a view zoomed in", {8, 0}, 0, 1, 0, 3, false},
  };
  for (const Case& c : cases) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
    SDL_Renderer* soft = SDL_CreateSoftwareRenderer(frame);
    {
      Engine engine(1);
      GameObject& cam = engine.spawn("Camera", [&](GameObject& o) {
        auto& k = o.addComponent<Camera>();
        k.orthographicSize = c.cameraSize;
        k.backgroundColor = {0, 0, 0, 1};
      });
      cam.transform().setRotation(c.cameraTurn);
      GameObject& s = engine.spawn("Block", [](GameObject& o) {
        auto& r = o.addComponent<SpriteRenderer>();
        r.sprite = "block";
        r.size = {2, 2};
      });
      s.transform().setPosition({c.at, 0});
      s.transform().setRotation(c.turn);
      s.transform().setLocalScale({c.scale, c.scale, 1});
      sdl::SpriteStore store(soft, dir.string());
      sdl::WorldRenderer world(soft, store);
      world.draw(engine, nullptr, 0);
      SDL_RenderPresent(soft);
      int lit = 0;
      for (int y = 0; y < kH; ++y) {
        const auto* row =
            reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
        for (int x = 0; x < kW; ++x) lit += (row[x] & 0xFFFFFF) != 0;
      }
      EXPECT_EQ(lit > 0, c.seen) << c.what << ": " << lit << " pixels";
      EXPECT_EQ(world.lastSpriteCount(), c.seen ? 1 : 0) << c.what;
    }
    SDL_DestroyRenderer(soft);
    SDL_FreeSurface(frame);
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
