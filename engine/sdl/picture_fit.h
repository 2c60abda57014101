#pragma once
// How many texels per design pixel a picture keeps once decoded. Files are
// rasterised at a fixed zoom (2x by default, for dense screens); on a smaller
// screen the store keeps only what can show: 1.5 times the screen's own scale
// for sprites (room for drawing them enlarged), exactly the screen's for the
// full-screen backgrounds, which are rasterised at 1x and always drawn to fit
// the screen. Small pictures are kept as they are: they cost little. Pictures
// also rasterised smaller at build time (backgrounds at the default window's
// size) are read from the smallest such file that still holds what is kept.
#include <SDL.h>

#include <glm/glm.hpp>
#include <string>
#include <unordered_map>
#include <vector>

namespace qv::sdl {

struct DecodedPicture {
  SDL_Surface* surface = nullptr;  // owned by whoever holds it
  glm::vec2 design{64, 64};        // design pixels (100 per world unit)
  float zoom = 0;                  // texels per design pixel in `surface`
};

class PictureFit {
 public:
  static constexpr float kRasterZoom = 2.0f;  // files not named in raster_zoom.txt
  static constexpr float kSpriteHeadroom = 1.5f;
  static constexpr int kSmallTexels = 512 * 1024;  // at most this many are never shrunk

  /// Reads <artDir>/raster_zoom.txt ("name zoom" lines) for pictures rasterised
  /// at another zoom than kRasterZoom (full-screen backgrounds at 1x), and
  /// <artDir>/raster_variants.txt ("name zoom file" lines) for smaller copies.
  void readZoomTable(const std::string& artDir);
  /// The drawable's size in pixels; 0 x 0 (the start) keeps files as they are.
  void setScreen(int w, int h);
  float pixelScale() const { return pixelScale_; }
  float fileZoom(const std::string& name) const;
  /// Texels per design pixel worth keeping of a file picture of this size.
  float wanted(const std::string& name, int fileW, int fileH) const;
  /// Takes a decoded file picture rasterised at `zoom` and returns it shrunk to
  /// what is worth keeping.
  DecodedPicture fit(const std::string& name, SDL_Surface* file, float zoom) const;
  /// Reads, decodes and fits <artDir>/<file>.png for `name` (any thread); opaque
  /// pictures come as 32-bit texels, the renderer's own format. No surface: missing.
  DecodedPicture load(const std::string& artDir, const std::string& name) const;

 private:
  struct Variant {
    float zoom;
    std::string file;
  };
  std::unordered_map<std::string, float> zoom_;
  std::unordered_map<std::string, std::vector<Variant>> variants_;
  float pixelScale_ = 0;
};

}  // namespace qv::sdl
