/*
 * Serves pictures by name from a map, loads them on a miss, and drops the longest unused when
 * textures exceed a byte budget. get() first gives a loaded picture a texture of its own and
 * queues the surface of a small one; packNew() later moves it onto an atlas page, so an entry's
 * texture and uv can change between frames. Dropped textures wait in a retired list until the next
 * packNew(). bytes_ counts only textures outside the atlas, and textureBytes() adds the pages.
 */
#include "engine/sdl/sprite_store.h"

#include <algorithm>
#include <cmath>

#include "engine/core/log.h"
#include "engine/platform/file_arrival.h"

namespace qv::sdl {

SpriteStore::SpriteStore(SDL_Renderer* r, std::string artDir) : renderer_(r), dir_(std::move(artDir)) {
  SDL_RendererInfo info;
  if (r && SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE))
    atlas_ = std::make_unique<SpriteAtlas>(r);
  fit_.readZoomTable(dir_);
}

SpriteStore::~SpriteStore() {
  gone_ = nullptr;  // whoever listened may be gone before the store
  for (auto& [name, img] : images_) {
    // A packed entry's texture is a page shared with other entries and owned by the atlas, which
    // destroys it.
    if (img.texture && !img.packed) SDL_DestroyTexture(img.texture);
  }
  for (auto& [name, s] : pending_) SDL_FreeSurface(s);
  freeRetired();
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
  if (!fileArrived(path)) {
    // Nothing goes into images_ here, so the next request checks for the file again.
    arriving_.arriving = true;
    return arriving_;
  }
  DecodedPicture d;
  if (prefetch_ && prefetch_->take(name, d)) {
    const float want = fit_.wanted(name, static_cast<int>(std::lround(d.design.x * fit_.fileZoom(name))),
                                   static_cast<int>(std::lround(d.design.y * fit_.fileZoom(name))));
    // The 5% margin avoids decoding twice for a slight difference: with 2 wanted, a picture at
    // 1.95 is used, one at 1.8 is freed and loaded anew.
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
    if (img.texture && atlas_ && SpriteAtlas::fits(*s)) {
      // pending_ owns the surface from here until packNew(), setScreen() or the destructor frees
      // it.
      pending_.emplace_back(name, s);
    } else {
      SDL_FreeSurface(s);
    }
    if (img.texture) {
      SDL_SetTextureBlendMode(img.texture, SDL_BLENDMODE_BLEND);
      SDL_SetTextureScaleMode(img.texture, SDL_ScaleModeLinear);
    }
  }
  if (!img.texture) Log::write("missing sprite: " + name + " (" + path + "), drawing a placeholder");
  img.lastUse = ++uses_;
  bytes_ += img.bytes;
  // A failed load is stored too, with a null texture, so it is logged once and not tried again;
  // evictOver() and setScreen() both skip such entries.
  const SpriteImage& added = images_.emplace(name, img).first->second;
  // The new entry is exempt from eviction, because the returned reference points to it.
  if (textureBytes() > budget_) evictOver(budget_, name);
  return added;
}

void SpriteStore::packNew() {
  // A few milliseconds a frame: a new page costs about 5 ms on a software GL
  // driver, and a scene's first pictures would otherwise stall one frame by 20.
  freeRetired();  // last frame's batches are flushed by now
  const Uint64 start = SDL_GetPerformanceCounter(), budget = SDL_GetPerformanceFrequency() * 2 / 1000;
  size_t done = 0;
  // The first picture is packed whatever the clock says, so the queue moves on every call.
  for (; done < pending_.size() && (done == 0 || SDL_GetPerformanceCounter() - start < budget); ++done) {
    auto& [name, surface] = pending_[done];
    auto it = images_.find(name);  // gone if dropped since; packed if loaded twice meanwhile
    SpriteAtlas::Place place;
    // When the atlas refuses, the picture keeps its own texture for good, as its surface is freed
    // below either way.
    if (it != images_.end() && !it->second.packed && atlas_->add(surface, place)) {
      SpriteImage& img = it->second;
      if (gone_) gone_(img.texture);
      // Destroyed at once instead of retired, which relies on this running before the frame queues
      // any quads.
      SDL_DestroyTexture(img.texture);
      bytes_ -= img.bytes;
      img.texture = place.texture;
      img.uv = place.uv;
      // The atlas counts whole pages, so a packed picture adds nothing of its own; drop() likewise
      // subtracts nothing for it.
      img.bytes = 0;
      img.packed = true;
    }
    SDL_FreeSurface(surface);
  }
  pending_.erase(pending_.begin(), pending_.begin() + static_cast<std::ptrdiff_t>(done));
  // Packing can raise the total: a new page adds 1024 * 1024 * 4 bytes, 4 MiB, at once.
  if (done > 0 && textureBytes() > budget_) evictOver(budget_, {});
}

void SpriteStore::evictOver(size_t budget, const std::string& keep) {
  // Oldest first; references to the entries that stay remain valid. A page is
  // as old as the last use of its newest picture.
  std::vector<std::pair<SDL_Texture*, uint64_t>> pages;
  // Each pass drops one separate picture or one whole page, whichever was used least recently. A
  // page with pictures last used at 5 and 90 counts as 90, so a separate picture at 40 goes before
  // it.
  while (textureBytes() > budget) {
    auto oldest = images_.end();
    pages.clear();
    for (auto it = images_.begin(); it != images_.end(); ++it) {
      const SpriteImage& img = it->second;
      if (it->first == keep || !img.texture) continue;
      if (img.packed) {
        auto p =
            std::find_if(pages.begin(), pages.end(), [&](const auto& e) { return e.first == img.texture; });
        if (p == pages.end())
          pages.emplace_back(img.texture, img.lastUse);
        else
          p->second = std::max(p->second, img.lastUse);
      } else if (oldest == images_.end() || img.lastUse < oldest->second.lastUse) {
        oldest = it;
      }
    }
    auto page = std::min_element(pages.begin(), pages.end(),
                                 [](const auto& a, const auto& b) { return a.second < b.second; });
    if (page != pages.end() && (oldest == images_.end() || page->second < oldest->second.lastUse)) {
      SDL_Texture* gone = page->first;
      // Emptying the atlas's newest page frees no memory, since its texture is kept for refilling;
      // the loop then goes on to the next candidate.
      for (auto it = images_.begin(); it != images_.end();)
        it = it->second.texture == gone ? drop(it) : std::next(it);
    } else if (oldest != images_.end()) {
      drop(oldest);
    } else {
      // Only the exempt entry and those without a texture are left, so the total stays over
      // budget.
      return;
    }
  }
}

std::unordered_map<std::string, SpriteImage>::iterator SpriteStore::drop(
    std::unordered_map<std::string, SpriteImage>::iterator it) {
  SpriteImage& img = it->second;
  if (img.packed) {
    atlas_->release(img.texture);  // the last picture of a page frees it
  } else {
    // A drawing batch may still hold quads of it, unsent: it goes at the next frame.
    if (img.texture) retired_.push_back(img.texture);
    bytes_ -= img.bytes;
  }
  // Erasing comes last because img refers into the entry. The returned iterator lets callers drop
  // entries while walking the map.
  return images_.erase(it);
}

void SpriteStore::freeRetired() {
  for (SDL_Texture* t : retired_) {
    if (gone_) gone_(t);
    SDL_DestroyTexture(t);
  }
  retired_.clear();
  if (atlas_) atlas_->freeRetired();
}

void SpriteStore::setScreen(int w, int h) {
  const float before = fit_.pixelScale();
  fit_.setScreen(w, h);
  // On a smaller or equal scale the kept pictures are already sharp enough.
  if (fit_.pixelScale() <= before) return;
  for (auto it = images_.begin(); it != images_.end();) {
    const SpriteImage& img = it->second;
    // A picture kept at zoom 1 goes when 2 is wanted but stays at 1.04, since 1.04 * 0.95 is below
    // 1.
    if (img.texture && img.zoom < fit_.wanted(it->first, img.fileW, img.fileH) * 0.95f) {
      // Its smaller pixels must not reach the atlas after the sharper reload.
      std::erase_if(pending_, [&](const auto& p) {
        if (p.first != it->first) return false;
        SDL_FreeSurface(p.second);
        return true;
      });
      it = drop(it);
    } else {
      ++it;
    }
  }
}

SDL_Texture* SpriteStore::white() {
  // Made on first use and left out of textureBytes(), so eviction does not touch it.
  if (!white_) {
    white_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC, 1, 1);
    const Uint32 px = 0xFFFFFFFF;
    SDL_UpdateTexture(white_, nullptr, &px, 4);
    SDL_SetTextureBlendMode(white_, SDL_BLENDMODE_BLEND);
  }
  return white_;
}

}  // namespace qv::sdl
