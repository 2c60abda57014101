#pragma once
// Small pictures packed into shared page textures, so that a run of different
// small sprites (arrows, items, sparks) draws as one batch on an accelerated
// renderer. Each picture sits inside a border copied from its own edge pixels:
// bilinear sampling at its edge then sees what a texture of its own would show
// when clamped, so packed and unpacked pictures draw alike.
#include <SDL.h>

#include <vector>

#include "engine/sdl/quad_batch.h"

namespace qv::sdl {

class SpriteAtlas {
 public:
  static constexpr int kPageSize = 1024;
  static constexpr int kBorder = 2;
  /// Larger pictures (backgrounds, walls, the character, big icons) keep textures
  /// of their own: they are few on screen, and would fill pages fast.
  static constexpr int kMaxSide = 512 - 2 * kBorder;
  static constexpr int kMaxArea = 256 * 256;

  explicit SpriteAtlas(SDL_Renderer* r) : renderer_(r) {}
  ~SpriteAtlas();
  SpriteAtlas(const SpriteAtlas&) = delete;
  SpriteAtlas& operator=(const SpriteAtlas&) = delete;

  struct Place {
    SDL_Texture* texture = nullptr;
    UvRect uv;  // the picture's part of the page
  };
  static bool fits(const SDL_Surface& s) {
    return s.w > 0 && s.h > 0 && s.w <= kMaxSide && s.h <= kMaxSide && s.w * s.h <= kMaxArea;
  }
  /// Copies `s` into a page. False when it does not fit the atlas's rules or
  /// the page cannot be made; the caller then gives it a texture of its own.
  bool add(SDL_Surface* s, Place& out);
  /// The picture placed on `page` is gone. A page left empty is freed at the next
  /// freeRetired(), or, when it is the one taking pictures, filled again from its start.
  void release(SDL_Texture* page);
  /// Destroys the pages emptied since the last call. Quads of this frame may still
  /// be queued with a page that empties mid-frame, so it lives until the next frame.
  void freeRetired();
  size_t bytes() const { return pages_.size() * size_t{kPageSize} * kPageSize * 4; }
  size_t pages() const { return pages_.size(); }

 private:
  struct Page {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, shelf = 0;  // next free spot on the current shelf, its height
    int pictures = 0;             // placed and not yet released
  };
  std::vector<SDL_Texture*> retired_;
  bool reserve(Page& p, int w, int h, SDL_Rect& at) const;
  SDL_Renderer* renderer_;
  std::vector<Page> pages_;
};

}  // namespace qv::sdl
