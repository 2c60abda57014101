#pragma once
// Sprite pictures by asset name, loaded on first use from <assets>/art/<name>.png
// with SDL2_image. Pictures are rasterised at kRasterZoom times their design
// size and kept at the resolution the screen can show (see PictureFit); sizes
// reported here are design pixels. A missing picture is logged once
// and drawn as a tinted rectangle, so a lost file never stops the game.
// Textures stay within a memory budget: past it, the least recently drawn
// pictures are dropped and reload when next needed (paging through the shop's
// 54 full-screen backgrounds must not pile them all up). On an accelerated
// renderer small pictures share atlas pages (see SpriteAtlas); the software
// renderer keeps one texture per picture, for the exact pixels of screenshots.
// A page is dropped whole, with every picture on it, as dropping one of them
// frees nothing; a page whose pictures are all gone is freed.
#include <SDL.h>

#include <functional>
#include <glm/glm.hpp>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/sdl/picture_fit.h"
#include "engine/sdl/picture_prefetch.h"
#include "engine/sdl/sprite_atlas.h"

namespace qv::sdl {

struct SpriteImage {
  SDL_Texture* texture = nullptr;  // nullptr: draw the fallback rectangle
  glm::vec2 size{64, 64};          // design pixels (100 per world unit)
  size_t bytes = 0;                // texture memory, for the budget
  float zoom = 0;                  // texels per design pixel
  int fileW = 0, fileH = 0;        // the file's own size
  uint64_t lastUse = 0;
  UvRect uv;              // the picture's part of `texture`
  bool packed = false;    // on a shared atlas page: never dropped on its own
  bool arriving = false;  // its file is still being downloaded: nothing is drawn yet
};

class SpriteStore {
 public:
  static constexpr float kRasterZoom = PictureFit::kRasterZoom;
  static constexpr size_t kBudgetBytes = size_t{160} << 20;

  /// Reads <artDir>/raster_zoom.txt (see PictureFit).
  SpriteStore(SDL_Renderer* r, std::string artDir);
  ~SpriteStore();
  SpriteStore(const SpriteStore&) = delete;
  SpriteStore& operator=(const SpriteStore&) = delete;

  /// A picture whose file is still downloading (a page fetches some files when
  /// first asked) comes back `arriving` and is asked for again next time.
  const SpriteImage& get(const std::string& name);
  /// Moves small pictures loaded earlier onto atlas pages, oldest first, for about
  /// 2 ms at most. Call it before a frame draws anything: a page the frame already
  /// draws from cannot take new pixels until the driver has finished that drawing.
  void packNew();
  /// A 1x1 white texture: solid rectangles and fallbacks draw with it.
  SDL_Texture* white();
  size_t loaded() const { return images_.size(); }
  /// The drawable's size in pixels. A larger screen drops the pictures kept
  /// smaller than it now shows; they load again when next drawn.
  void setScreen(int w, int h);
  const PictureFit& fit() const { return fit_; }
  /// Pictures decoded ahead of their first use are taken from here.
  void adoptPrefetch(std::unique_ptr<PicturePrefetch> p) { prefetch_ = std::move(p); }
  /// Frees what was decoded ahead and never asked for.
  void endPrefetch() { prefetch_.reset(); }
  size_t textureBytes() const { return bytes_ + (atlas_ ? atlas_->bytes() : 0); }
  size_t atlasPages() const { return atlas_ ? atlas_->pages() : 0; }
  /// Called with each picture texture just before it is destroyed (drawing caches
  /// keyed by texture drop what they made of it; a new one may take its address).
  void onTextureGone(std::function<void(SDL_Texture*)> f) { gone_ = std::move(f); }
  /// kBudgetBytes unless set (tests; small devices).
  void setBudget(size_t bytes) { budget_ = bytes; }

 private:
  void evictOver(size_t budget, const std::string& keep);
  /// Destroys the textures dropped since the last call (see drop()).
  void freeRetired();
  /// Drops the entry and its texture or its place on a page.
  std::unordered_map<std::string, SpriteImage>::iterator drop(
      std::unordered_map<std::string, SpriteImage>::iterator it);
  SDL_Renderer* renderer_;
  std::string dir_;
  std::unordered_map<std::string, SpriteImage> images_;
  PictureFit fit_;
  std::unique_ptr<SpriteAtlas> atlas_;                         // null on the software renderer
  std::vector<std::pair<std::string, SDL_Surface*>> pending_;  // loaded, not yet packed
  std::vector<SDL_Texture*> retired_;  // dropped while a frame may still hold them queued
  SDL_Texture* white_ = nullptr;
  std::function<void(SDL_Texture*)> gone_;
  SpriteImage arriving_;
  std::unique_ptr<PicturePrefetch> prefetch_;
  size_t bytes_ = 0;
  size_t budget_ = kBudgetBytes;
  uint64_t uses_ = 0;
};

}  // namespace qv::sdl
