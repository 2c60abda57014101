/*
 * Loads PNG pictures and shrinks them to the resolution the screen can show. readZoomTable and
 * setScreen supply the file zooms and the screen scale, and must run before load for these to
 * count. load picks a source file, then fit asks wanted how many texels per design pixel to keep
 * and shrinks the picture if needed. The result carries its surface, its design size and the zoom
 * it really has.
 */
#include "engine/sdl/picture_fit.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <sstream>

#include "engine/sdl/picture_scale.h"

namespace qv::sdl {
namespace {
// The design screen: 100 px per world unit, 19.2 x 10.8 units in view.
constexpr float kDesignW = 1920, kDesignH = 1080;
}  // namespace

void PictureFit::readZoomTable(const std::string& artDir) {
  std::ifstream in(artDir + "/raster_zoom.txt");
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name;
    float zoom = 0;
    // A later line for the same name wins; a line without a positive zoom is skipped.
    if (words >> name >> zoom && zoom > 0) zoom_[name] = zoom;
  }
  std::ifstream more(artDir + "/raster_variants.txt");
  for (std::string line; std::getline(more, line);) {
    if (line.empty() || line[0] == '#') continue;
    std::istringstream words(line);
    std::string name, file;
    float zoom = 0;
    if (words >> name >> zoom >> file && zoom > 0) variants_[name].push_back({zoom, file});
  }
  for (auto& [name, list] : variants_)
    std::sort(list.begin(), list.end(), [](const Variant& a, const Variant& b) { return a.zoom < b.zoom; });
}

void PictureFit::setScreen(int w, int h) {
  // The larger ratio makes the design screen cover the drawable: 2560 x 1080 gives max(1.333, 1) =
  // 1.333.
  pixelScale_ = w > 0 && h > 0 ? std::max(w / kDesignW, h / kDesignH) : 0;
}

float PictureFit::fileZoom(const std::string& name) const {
  auto z = zoom_.find(name);
  return z == zoom_.end() ? kRasterZoom : z->second;
}

float PictureFit::wanted(const std::string& name, int fileW, int fileH) const {
  const float file = fileZoom(name);
  if (pixelScale_ <= 0 || static_cast<long>(fileW) * fileH <= kSmallTexels) return file;
  const float headroom = file < kRasterZoom ? 1.0f : kSpriteHeadroom;
  // At 1280 x 720 the scale is 0.667: a large sprite at zoom 2 keeps min(2, 1.0) = 1.0, a
  // background at zoom 1 keeps 0.667.
  return std::min(file, pixelScale_ * headroom);
}

DecodedPicture PictureFit::fit(const std::string& name, SDL_Surface* file, float zoom) const {
  DecodedPicture d;
  if (!file) return d;
  d.design = {file->w / zoom, file->h / zoom};
  d.surface = file;
  d.zoom = zoom;
  // The size is worked out at the picture's own zoom, not the file's. A 1920 x 1080 background
  // read from a 0.4 copy has only 768 x 432 texels, which would pass as a small picture.
  const float own = fileZoom(name);
  const float keep = wanted(name, static_cast<int>(std::lround(d.design.x * own)),
                            static_cast<int>(std::lround(d.design.y * own)));
  if (keep < zoom * 0.95f) {
    const int w = std::max(1, static_cast<int>(std::lround(d.design.x * keep)));
    const int h = std::max(1, static_cast<int>(std::lround(d.design.y * keep)));
    if (SDL_Surface* small = shrinkPicture(file, w, h)) {
      // fit owns `file`: it is freed once a smaller copy exists and returned as it is when
      // shrinking fails.
      SDL_FreeSurface(file);
      d.surface = small;
      // Taken from the rounded width, so that zoom matches the texels really there.
      d.zoom = static_cast<float>(w) / d.design.x;
    }
  }
  return d;
}

DecodedPicture PictureFit::load(const std::string& artDir, const std::string& name) const {
  DecodedPicture d;
  if (auto v = variants_.find(name); v != variants_.end() && pixelScale_ > 0) {
    // Only large pictures have smaller copies: what is kept depends on the screen alone.
    const float own = fileZoom(name);
    const float keep = std::min(own, pixelScale_ * (own < kRasterZoom ? 1.0f : kSpriteHeadroom));
    for (const Variant& small : v->second) {
      // The same 5% slack as in fit. The list is sorted by zoom, so the first copy to pass is the
      // smallest that will do.
      if (small.zoom < keep * 0.95f) continue;
      d = fit(name, IMG_Load((artDir + "/" + small.file + ".png").c_str()), small.zoom);
      break;
    }
  }
  // Also reached when the chosen copy could not be read.
  if (!d.surface) d = fit(name, IMG_Load((artDir + "/" + name + ".png").c_str()), fileZoom(name));
  if (d.surface && d.surface->format->BytesPerPixel == 3) {
    // Widened here rather than inside the renderer's upload, on whichever thread loads.
    if (SDL_Surface* wide = SDL_ConvertSurfaceFormat(d.surface, SDL_PIXELFORMAT_RGB888, 0)) {
      SDL_FreeSurface(d.surface);
      d.surface = wide;
    }
  }
  return d;
}

}  // namespace qv::sdl
