#pragma once
// A software renderer drawing into a frame of w x h pixels, with a small picture
// that is see-through in places, so blending shows.
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace qv::sdl::test {

struct SoftwareTarget {
  int w, h;
  SDL_Surface* frame;
  SDL_Renderer* renderer;
  SDL_Texture* picture = nullptr;
  SoftwareTarget(int width, int height)
      : w(width),
        h(height),
        frame(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_RGB888)),
        renderer(SDL_CreateSoftwareRenderer(frame)) {
    picture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 8, 8);
    std::vector<Uint32> px(64);
    for (int i = 0; i < 64; ++i)
      px[i] = (static_cast<Uint32>(40 + i * 3) << 24) | (0x20u * (i % 8)) << 16 | 0x80u << 8 | i * 4u;
    SDL_UpdateTexture(picture, nullptr, px.data(), 32);
    SDL_SetTextureBlendMode(picture, SDL_BLENDMODE_BLEND);
  }
  ~SoftwareTarget() {
    SDL_DestroyTexture(picture);
    SDL_DestroyRenderer(renderer);
    SDL_FreeSurface(frame);
  }
  SoftwareTarget(const SoftwareTarget&) = delete;
  SoftwareTarget& operator=(const SoftwareTarget&) = delete;
  const Uint8* row(int y) const { return static_cast<const Uint8*>(frame->pixels) + y * frame->pitch; }
  bool samePixels(const SoftwareTarget& o) const {
    for (int y = 0; y < h; ++y)
      if (std::memcmp(row(y), o.row(y), static_cast<size_t>(w) * 4) != 0) return false;
    return true;
  }
  /// The largest difference of a colour channel between the two frames.
  int worstDifference(const SoftwareTarget& o) const {
    int worst = 0;
    for (int y = 0; y < h; ++y) {
      const Uint8 *a = row(y), *b = o.row(y);
      for (int i = 0; i < w * 4; ++i) {
        if (i % 4 != 3) worst = std::max(worst, std::abs(a[i] - b[i]));  // the fourth byte is unused
      }
    }
    return worst;
  }
};

}  // namespace qv::sdl::test
