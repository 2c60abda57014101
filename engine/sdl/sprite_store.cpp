#include "engine/sdl/sprite_store.h"

#include <cmath>

#include "engine/core/log.h"

namespace qv::sdl {

SpriteStore::SpriteStore(SDL_Renderer* r, std::string artDir) : renderer_(r), dir_(std::move(artDir)) {
  fit_.readZoomTable(dir_);
}

SpriteStore::~SpriteStore() {
  for (auto& [name, img] : images_) {
    if (img.texture) SDL_DestroyTexture(img.texture);
  }
  if (white_) SDL_DestroyTexture(white_);
}

const SpriteImage& SpriteStore::get(const std::string& name) {
  auto it = images_.find(name);
  if (it != images_.end()) {
    it->second.lastUse = ++uses_;
    return it->second;
  }
  SpriteImage img;
  const std::string path = dir_ + "/" + name + ".png";
  DecodedPicture d;
  if (prefetch_ && prefetch_->take(name, d)) {
    const float want = fit_.wanted(name, static_cast<int>(std::lround(d.design.x * fit_.fileZoom(name))),
                                   static_cast<int>(std::lround(d.design.y * fit_.fileZoom(name))));
    if (d.zoom < want * 0.95f) {  // decoded for a smaller screen than this one
      SDL_FreeSurface(d.surface);
      d = {};
    }
  }
  if (!d.surface) d = fit_.load(dir_, name);
  if (SDL_Surface* s = d.surface) {
    img.texture = SDL_CreateTextureFromSurface(renderer_, s);
    img.size = d.design;
    img.zoom = d.zoom;
    img.fileW = static_cast<int>(std::lround(d.design.x * fit_.fileZoom(name)));
    img.fileH = static_cast<int>(std::lround(d.design.y * fit_.fileZoom(name)));
    img.bytes = static_cast<size_t>(s->w) * static_cast<size_t>(s->h) * 4;
    SDL_FreeSurface(s);
    if (img.texture) {
      SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
    }
  }
  if (!img.texture) Log::write("missing sprite: " + name + " (" + path + "), drawing a placeholder");
  img.lastUse = ++uses_;
  bytes_ += img.bytes;
  const SpriteImage& added = images_.emplace(name, img).first->second;
  if (bytes_ > kBudgetBytes) evictOver(kBudgetBytes, name);
  return added;
}

void SpriteStore::evictOver(size_t budget, const std::string& keep) {
  // Oldest first; references to the entries that stay remain valid.
  while (bytes_ > budget) {
    auto oldest = images_.end();
    for (auto it = images_.begin(); it != images_.end(); ++it) {
      if (it->first == keep || !it->second.texture) continue;
      if (oldest == images_.end() || it->second.lastUse < oldest->second.lastUse) oldest = it;
    }
    if (oldest == images_.end()) return;
    SDL_DestroyTexture(oldest->second.texture);  // SDL flushes queued draws that use it first
    bytes_ -= oldest->second.bytes;
    images_.erase(oldest);
  }
}

void SpriteStore::setScreen(int w, int h) {
  const float before = fit_.pixelScale();
  fit_.setScreen(w, h);
  if (fit_.pixelScale() <= before) return;
  for (auto it = images_.begin(); it != images_.end();) {
    const SpriteImage& img = it->second;
    if (img.texture && img.zoom < fit_.wanted(it->first, img.fileW, img.fileH) * 0.95f) {
      SDL_DestroyTexture(img.texture);
      bytes_ -= img.bytes;
      it = images_.erase(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* SpriteStore::white() {
  if (!white_) {
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 px = 0xFFFFFFFF;
    SDL_UpdateTexture(white_, nullptr, &px, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  }
  return white_;
}

}  // namespace qv::sdl
