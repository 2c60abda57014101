#include "engine/sdl/picture_fit.h"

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
    if (words >> name >> zoom && zoom > 0) zoom_[name] = zoom;
  }
}

void PictureFit::setScreen(int w, int h) {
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
  return std::min(file, pixelScale_ * headroom);
}

DecodedPicture PictureFit::fit(const std::string& name, SDL_Surface* file) const {
  DecodedPicture d;
  if (!file) return d;
  const float zoom = fileZoom(name);
  d.design = {file->w / zoom, file->h / zoom};
  d.surface = file;
  d.zoom = zoom;
  const float keep = wanted(name, file->w, file->h);
  if (keep < zoom * 0.95f) {
    const int w = std::max(1, static_cast<int>(std::lround(d.design.x * keep)));
    const int h = std::max(1, static_cast<int>(std::lround(d.design.y * keep)));
    if (SDL_Surface* small = shrinkPicture(file, w, h)) {
      SDL_FreeSurface(file);
      d.surface = small;
      d.zoom = static_cast<float>(w) / d.design.x;
    }
  }
  return d;
}

}  // namespace qv::sdl
