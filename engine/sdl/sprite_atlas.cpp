/*
 * Packs small surfaces into square pages, shelf by shelf, and counts the pictures on each page to
 * learn when it is empty. add() works on the last page or appends a new one, copies the pixels
 * with their border, and hands back texture and uv; release() must follow once for each picture
 * placed. An emptied page that is not the last goes to a retired list, so its texture outlives the
 * quads still naming it.
 */
#include "engine/sdl/sprite_atlas.h"

#include <algorithm>

namespace qv::sdl {

SpriteAtlas::~SpriteAtlas() {
  for (Page& p : pages_) SDL_DestroyTexture(p.texture);
  freeRetired();
}

// Changes p even when it returns false, since the shelf may already have moved down; add()
// therefore tries on a copy. A box 300 wide at x = 800 would end at 1100, past 1024, so it starts
// a new shelf.
bool SpriteAtlas::reserve(Page& p, int w, int h, SDL_Rect& at) const {
  // Shelves: left to right, a new shelf below the tallest picture of the last one.
  if (p.x + w > kPageSize) {
    p.y += p.shelf;
    p.x = 0;
    p.shelf = 0;
  }
  if (p.y + h > kPageSize) return false;
  at = {p.x, p.y, w, h};
  p.x += w;
  p.shelf = std::max(p.shelf, h);
  return true;
}

bool SpriteAtlas::add(SDL_Surface* s, Place& out) {
  if (!s || !fits(*s)) return false;
  const int w = s->w + 2 * kBorder, h = s->h + 2 * kBorder;
  SDL_Rect at{};
  Page* page = nullptr;
  // Only the newest page takes pictures: earlier ones are full for most sizes.
  if (!pages_.empty()) {
    Page trial = pages_.back();
    if (reserve(trial, w, h, at)) {
      pages_.back() = trial;
      page = &pages_.back();
    }
  }
  if (!page) {
    Page fresh;
    fresh.texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STATIC,
                                      kPageSize, kPageSize);
    if (!fresh.texture) return false;
    SDL_SetTextureBlendMode(fresh.texture, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(fresh.texture, SDL_ScaleModeLinear);
    // Cannot fail: a side is at most 508 + 4 = 512, which an empty page holds.
    reserve(fresh, w, h, at);
    pages_.push_back(fresh);
    page = &pages_.back();
  }
  SDL_Surface* argb = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!argb) return false;  // the reserved spot stays unused
  std::vector<Uint32> px(static_cast<size_t>(w) * static_cast<size_t>(h));
  SDL_LockSurface(argb);
  for (int y = 0; y < h; ++y) {
    // Clamping repeats the edge into the border: for a picture 10 high, y 0 to 2 read row 0 and y
    // 11 to 13 read row 9.
    const int sy = std::clamp(y - kBorder, 0, s->h - 1);
    const auto* row =
        reinterpret_cast<const Uint32*>(static_cast<const Uint8*>(argb->pixels) + sy * argb->pitch);
    for (int x = 0; x < w; ++x)
      px[static_cast<size_t>(y) * w + x] = row[std::clamp(x - kBorder, 0, s->w - 1)];
  }
  SDL_UnlockSurface(argb);
  SDL_FreeSurface(argb);
  if (SDL_UpdateTexture(page->texture, &at, px.data(), w * 4) != 0) return false;
  ++page->pictures;
  out.texture = page->texture;
  const float k = 1.0f / kPageSize;
  out.uv.min = {(at.x + kBorder) * k, (at.y + kBorder) * k};
  out.uv.max = {(at.x + kBorder + s->w) * k, (at.y + kBorder + s->h) * k};
  return true;
}

void SpriteAtlas::release(SDL_Texture* page) {
  auto it = std::find_if(pages_.begin(), pages_.end(), [&](const Page& p) { return p.texture == page; });
  if (it == pages_.end() || --it->pictures > 0) return;
  if (std::next(it) == pages_.end()) {
    it->x = it->y = it->shelf = 0;  // the newest page keeps its texture for the next pictures
    return;
  }
  retired_.push_back(it->texture);
  pages_.erase(it);
}

void SpriteAtlas::freeRetired() {
  for (SDL_Texture* t : retired_) SDL_DestroyTexture(t);
  retired_.clear();
}

}  // namespace qv::sdl
