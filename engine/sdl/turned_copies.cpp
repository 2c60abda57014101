#include "engine/sdl/turned_copies.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace qv::sdl {
namespace {

constexpr float kEighths = 8;        // edge precision of a shape: an eighth of a pixel
constexpr int kMaxArea = 512 * 512;  // larger turned pictures are drawn straight
constexpr size_t kMaxSeen = 4 * TurnedCopies::kMaxCopies;

void mix(size_t& h, size_t v) { h ^= v + 0x9e3779b97f4a7c15ull + (h << 6) + (h >> 2); }

}  // namespace

size_t TurnedCopies::KeyHash::operator()(const Key& k) const {
  size_t h = std::hash<const void*>()(k.texture);
  for (float f : {k.uv.min.x, k.uv.min.y, k.uv.max.x, k.uv.max.y}) mix(h, std::hash<float>()(f));
  for (int32_t v : {k.ax, k.ay, k.bx, k.by}) mix(h, std::hash<int32_t>()(v));
  return h;
}

TurnedCopies::TurnedCopies(SDL_Renderer* r) : renderer_(r) {
  SDL_RendererInfo info;
  software_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
              (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

TurnedCopies::~TurnedCopies() { clear(); }

bool TurnedCopies::usable() const {
  if (!software_) return false;
  if (SDL_GetRenderTarget(renderer_)) {
    // Drawing into another layer: its clip would not survive the switch to the copy.
    return !SDL_RenderIsClipEnabled(renderer_);
  }
  // A scaled output rasterises turned triangles at its own size: a copy would be
  // blurred up. A logical size equal to the output's (a replayed session on a
  // window of its size) scales by one and draws as the live session did.
  float sx = 1, sy = 1;
  SDL_RenderGetScale(renderer_, &sx, &sy);
  return sx == 1 && sy == 1;
}

bool TurnedCopies::draw(SDL_Texture* tex, const glm::vec2 c[4], UvRect uv, SDL_Color color,
                        SDL_BlendMode blend) {
  if (!tex || !usable()) return false;
  const glm::vec2 a = c[1] - c[0], b = c[3] - c[0];
  const glm::vec2 skew = c[2] - (c[1] + b);
  if (std::fabs(skew.x) > 0.05f || std::fabs(skew.y) > 0.05f) return false;  // not a turned rectangle
  const Key key{tex,
                uv,
                static_cast<int32_t>(std::lround(a.x * kEighths)),
                static_cast<int32_t>(std::lround(a.y * kEighths)),
                static_cast<int32_t>(std::lround(b.x * kEighths)),
                static_cast<int32_t>(std::lround(b.y * kEighths))};
  auto it = copies_.find(key);
  if (it == copies_.end()) {
    const glm::vec2 qa = glm::vec2(key.ax, key.ay) / kEighths, qb = glm::vec2(key.bx, key.by) / kEighths;
    const glm::vec2 lo = glm::floor(glm::min(glm::min(glm::vec2(0), qa), glm::min(qb, qa + qb)));
    const glm::vec2 hi = glm::ceil(glm::max(glm::max(glm::vec2(0), qa), glm::max(qb, qa + qb)));
    const int w = std::max(1, static_cast<int>(hi.x - lo.x)), h = std::max(1, static_cast<int>(hi.y - lo.y));
    if (w * h > kMaxArea) return false;
    if (seenOnce_.insert(key).second) {
      if (seenOnce_.size() > kMaxSeen) seenOnce_.clear();  // shapes that never came back
      return false;
    }
    seenOnce_.erase(key);
    SDL_Texture* t = make(key, w, h, -lo);
    if (!t) return false;
    uses_.push_front(key);
    Copy copy{t, static_cast<int>(lo.x),         static_cast<int>(lo.y), w,
              h, static_cast<size_t>(w) * h * 4, uses_.begin()};
    bytes_ += copy.bytes;
    it = copies_.emplace(key, copy).first;
    ++made_;
    evictOver(budget_, kMaxCopies);
    it = copies_.find(key);
    if (it == copies_.end()) return false;  // larger than the whole budget
  } else {
    uses_.splice(uses_.begin(), uses_, it->second.use);
  }
  const Copy& copy = it->second;
  SDL_SetTextureBlendMode(copy.texture, blend);
  SDL_SetTextureColorMod(copy.texture, color.r, color.g, color.b);
  SDL_SetTextureAlphaMod(copy.texture, color.a);
  const SDL_Rect dst{static_cast<int>(std::lround(c[0].x)) + copy.x,
                     static_cast<int>(std::lround(c[0].y)) + copy.y, copy.w, copy.h};
  return SDL_RenderCopy(renderer_, copy.texture, nullptr, &dst) == 0;
}

SDL_Texture* TurnedCopies::make(const Key& key, int w, int h, glm::vec2 shift) {
  SDL_Texture* t = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_TARGET, w, h);
  if (!t) return nullptr;
  SDL_Texture* was = SDL_GetRenderTarget(renderer_);
  Uint8 r, g, b, al;
  SDL_GetRenderDrawColor(renderer_, &r, &g, &b, &al);
  SDL_BlendMode texBlend = SDL_BLENDMODE_BLEND;
  SDL_GetTextureBlendMode(key.texture, &texBlend);
  bool ok = SDL_SetRenderTarget(renderer_, t) == 0;
  if (ok) {
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 0);
    SDL_RenderClear(renderer_);
    // Unblended: the copy takes the picture's own colours and alpha, blended once when blitted.
    SDL_SetTextureBlendMode(key.texture, SDL_BLENDMODE_NONE);
    const glm::vec2 qa = glm::vec2(key.ax, key.ay) / kEighths, qb = glm::vec2(key.bx, key.by) / kEighths;
    const glm::vec2 at[4] = {shift, shift + qa, shift + qa + qb, shift + qb};
    // Texture v runs down the picture; corner 0 is its bottom-left (as drawQuad).
    const UvRect& uv = key.uv;
    const glm::vec2 uvs[4] = {
        {uv.min.x, uv.max.y}, {uv.max.x, uv.max.y}, {uv.max.x, uv.min.y}, {uv.min.x, uv.min.y}};
    SDL_Vertex v[4];
    for (int i = 0; i < 4; ++i) v[i] = {{at[i].x, at[i].y}, {255, 255, 255, 255}, {uvs[i].x, uvs[i].y}};
    static const int idx[6] = {0, 1, 2, 0, 2, 3};
    ok = SDL_RenderGeometry(renderer_, key.texture, v, 4, idx, 6) == 0;
    SDL_RenderFlush(renderer_);  // drawn now, while the picture's blend mode is the copying one
    SDL_SetTextureBlendMode(key.texture, texBlend);
  }
  SDL_SetRenderTarget(renderer_, was);
  SDL_SetRenderDrawColor(renderer_, r, g, b, al);
  if (!ok) {
    SDL_DestroyTexture(t);
    return nullptr;
  }
  return t;
}

void TurnedCopies::evictOver(size_t budget, size_t count) {
  while (!uses_.empty() && (bytes_ > budget || copies_.size() > count)) drop(copies_.find(uses_.back()));
}

void TurnedCopies::drop(std::unordered_map<Key, Copy, KeyHash>::iterator it) {
  SDL_DestroyTexture(it->second.texture);
  bytes_ -= it->second.bytes;
  uses_.erase(it->second.use);
  copies_.erase(it);
}

void TurnedCopies::forget(SDL_Texture* tex) {
  for (auto it = copies_.begin(); it != copies_.end();) {
    auto next = std::next(it);
    if (it->first.texture == tex) drop(it);
    it = next;
  }
  std::erase_if(seenOnce_, [&](const Key& k) { return k.texture == tex; });
}

void TurnedCopies::clear() {
  while (!copies_.empty()) drop(copies_.begin());
  seenOnce_.clear();
}

}  // namespace qv::sdl
