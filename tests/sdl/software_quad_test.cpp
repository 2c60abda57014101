// Upright quads on SDL's software renderer (the screenshot path): tiles that
// meet at a fraction of a pixel leave no gap between them, across and down.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/sdl/quad_batch.h"

using namespace qv::sdl;

namespace {

constexpr int kW = 120, kH = 40;

// Corners (bottom-left, bottom-right, top-right, top-left) of an upright rectangle.
void rect(float x, float y, float w, float h, glm::vec2 out[4]) {
  out[0] = {x, y + h};
  out[1] = {x + w, y + h};
  out[2] = {x + w, y};
  out[3] = {x, y};
}

TEST(SoftwareQuadTest, TilesMeetingAtAFractionOfAPixelLeaveNoGap) {
  SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kW, kH, 32, SDL_PIXELFORMAT_ARGB8888);
  SDL_Renderer* soft = SDL_CreateSoftwareRenderer(frame);
  SDL_Texture* white = SDL_CreateTexture(soft, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 4, 4);
  const std::vector<Uint32> px(16, 0xFFFFFFFF);
  SDL_UpdateTexture(white, nullptr, px.data(), 16);
  auto lit = [&](int x, int y) {
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(frame->pixels) + y * frame->pitch);
    return (row[x] & 0xFFFFFF) != 0;
  };
  struct Case {
    float start, size;
  };
  // Where floor(start) + floor(size) falls short of floor(start + size), the old gap.
  const Case cases[] = {{10.6f, 20.6f}, {10.5f, 20.5f}, {10.9f, 20.3f}, {10.0f, 20.0f}, {10.3f, 20.2f}};
  for (const Case& c : cases) {
    for (const bool across : {true, false}) {
      SDL_SetRenderDrawColor(soft, 0, 0, 0, 255);
      SDL_RenderClear(soft);
      glm::vec2 q[4];
      for (int i = 0; i < 3; ++i) {  // three tiles in a row, each edge computed once
        const float a = c.start + i * c.size, b = c.start + (i + 1) * c.size;
        if (across)
          rect(a, 5, b - a, 10, q);
        else
          rect(5, a / 3, 10, b / 3 - a / 3, q);
        drawQuad(soft, white, q, {}, {1, 1, 1, 1});
      }
      SDL_RenderPresent(soft);
      const float from = across ? c.start : c.start / 3,
                  to = across ? c.start + 3 * c.size : (c.start + 3 * c.size) / 3;
      int gaps = 0;
      for (int k = static_cast<int>(std::ceil(from)); k < static_cast<int>(to); ++k)
        gaps += !(across ? lit(k, 8) : lit(8, k));
      EXPECT_EQ(gaps, 0) << (across ? "across" : "down") << " from " << c.start << " by " << c.size;
    }
  }
  SDL_DestroyTexture(white);
  SDL_DestroyRenderer(soft);
  SDL_FreeSurface(frame);
}

}  // namespace
