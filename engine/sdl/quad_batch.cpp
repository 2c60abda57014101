#include "engine/sdl/quad_batch.h"

#include <algorithm>
#include <cmath>

#include "engine/sdl/turned_copies.h"

namespace qv::sdl {

SDL_Color toColor(glm::vec4 c) {
  // Clamped first, as converting an out-of-range float to Uint8 is undefined. Adding 0.5 rounds to
  // nearest, so 0.5 becomes 128.
  c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return {static_cast<Uint8>(c.r * 255 + 0.5f), static_cast<Uint8>(c.g * 255 + 0.5f),
          static_cast<Uint8>(c.b * 255 + 0.5f), static_cast<Uint8>(c.a * 255 + 0.5f)};
}

bool uprightQuad(const glm::vec2 corners[4]) {
  auto same = [](float a, float b) { return std::fabs(a - b) < 0.01f; };
  return same(corners[0].y, corners[1].y) && same(corners[2].y, corners[3].y) &&
         same(corners[0].x, corners[3].x) && same(corners[1].x, corners[2].x) &&
         corners[1].x > corners[0].x && corners[0].y > corners[3].y;
}

void drawQuad(SDL_Renderer* r, SDL_Texture* tex, const glm::vec2 corners[4], UvRect uv, glm::vec4 color) {
  const SDL_Color c = toColor(color);
  if (c.a == 0) return;
  // Texture v runs down the picture; corner 0 is its bottom-left.
  const glm::vec2 uvs[4] = {
      {uv.min.x, uv.max.y}, {uv.max.x, uv.max.y}, {uv.max.x, uv.min.y}, {uv.min.x, uv.min.y}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, {uvs[i].x, uvs[i].y}};
  // An upright rectangle goes through the copy path: SDL's software renderer
  // scales large textured triangles with visible seams, its blitter does not.
  // Within a hundredth of a pixel counts as upright: a picture turned with the camera
  // (a backdrop under a tilted view) lands upright up to rounding.
  const bool upright = uprightQuad(corners);
  int tw = 0, th = 0;
  if (upright && tex && SDL_QueryTexture(tex, nullptr, nullptr, &tw, &th) == 0 && tw > 0 && th > 0) {
    const float u0 = std::min(uv.min.x, uv.max.x), u1 = std::max(uv.min.x, uv.max.x);
    const float v0 = std::min(uv.min.y, uv.max.y), v1 = std::max(uv.min.y, uv.max.y);
    SDL_Rect src{static_cast<int>(u0 * tw), static_cast<int>(v0 * th),
                 std::max(1, static_cast<int>((u1 - u0) * tw + 0.5f)),
                 std::max(1, static_cast<int>((v1 - v0) * th + 0.5f))};
    // Whole-pixel edges, each cut down on its own: SDL's software renderer cuts a
    // rectangle's place and its size apart, so two tiles meeting at a fraction of
    // a pixel left a one-pixel gap between them. An edge shared by two tiles now
    // lands on one pixel boundary; a near edge on screen stays where it was.
    const float left = std::floor(corners[3].x), top = std::floor(corners[3].y);
    SDL_FRect dst{left, top, std::floor(corners[1].x) - left, std::floor(corners[1].y) - top};
    int flip = SDL_FLIP_NONE;
    if (uv.min.x > uv.max.x) flip |= SDL_FLIP_HORIZONTAL;
    if (uv.min.y > uv.max.y) flip |= SDL_FLIP_VERTICAL;
    Uint8 mr, mg, mb, ma;
    SDL_GetTextureColorMod(tex, &mr, &mg, &mb);
    SDL_GetTextureAlphaMod(tex, &ma);
    SDL_SetTextureColorMod(tex, c.r, c.g, c.b);
    SDL_SetTextureAlphaMod(tex, c.a);
    SDL_RenderCopyExF(r, tex, &src, &dst, 0.0, nullptr, static_cast<SDL_RendererFlip>(flip));
    SDL_SetTextureColorMod(tex, mr, mg, mb);
    SDL_SetTextureAlphaMod(tex, ma);
    return;
  }
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex, v, 4, idx, 6);
}

void drawFan(SDL_Renderer* r, SDL_Texture* tex, const std::vector<glm::vec2>& pos,
             const std::vector<glm::vec2>& uv, glm::vec4 color) {
  if (pos.size() < 3) return;
  const SDL_Color c = toColor(color);
  std::vector<SDL_Vertex> v(pos.size());
  // `uv` must hold an entry for each position.
  for (size_t i = 0; i < pos.size(); ++i) v[i] = {{pos[i].x, pos[i].y}, c, {uv[i].x, uv[i].y}};
  std::vector<int> idx;
  // n points give n - 2 triangles: five give 0 1 2, 0 2 3 and 0 3 4.
  for (size_t i = 1; i + 1 < pos.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace qv::sdl

namespace qv::sdl {

QuadBatch::QuadBatch(SDL_Renderer* r) : renderer_(r) {
  SDL_RendererInfo info;
  merge_ = r && SDL_GetRendererInfo(r, &info) == 0 && !(info.flags & SDL_RENDERER_SOFTWARE);
  if (r && !merge_) turned_ = std::make_unique<TurnedCopies>(r);
}

QuadBatch::~QuadBatch() = default;

void QuadBatch::add(SDL_Texture* tex, const glm::vec2 corners[4], UvRect uv, glm::vec4 color,
                    SDL_BlendMode blend) {
  if (record_) {
    record_->push_back({tex, {corners[0], corners[1], corners[2], corners[3]}, uv, color, blend});
    return;
  }
  if (!merge_) {
    if (turned_ && tex && !uprightQuad(corners)) {
      const SDL_Color c = toColor(color);
      if (c.a == 0 || turned_->draw(tex, corners, uv, c, blend)) return;
    }
    SDL_BlendMode was = SDL_BLENDMODE_BLEND;
    const bool swap =
        tex && blend != SDL_BLENDMODE_BLEND && SDL_GetTextureBlendMode(tex, &was) == 0 && was != blend;
    if (swap) SDL_SetTextureBlendMode(tex, blend);
    drawQuad(renderer_, tex, corners, uv, color);
    if (swap) SDL_SetTextureBlendMode(tex, was);
    return;
  }
  const SDL_Color c = toColor(color);
  if (c.a == 0) return;
  if (!vertices_.empty() && (tex != texture_ || blend != blend_)) flush();
  texture_ = tex;
  blend_ = blend;
  // Texture v runs down the picture; corner 0 is its bottom-left.
  const glm::vec2 uvs[4] = {
      {uv.min.x, uv.max.y}, {uv.max.x, uv.max.y}, {uv.max.x, uv.min.y}, {uv.min.x, uv.min.y}};
  const int base = static_cast<int>(vertices_.size());
  for (int i = 0; i < 4; ++i) vertices_.push_back({{corners[i].x, corners[i].y}, c, {uvs[i].x, uvs[i].y}});
  for (int k : {0, 1, 2, 0, 2, 3}) indices_.push_back(base + k);
}

void QuadBatch::replay(const QuadCommand* from, const QuadCommand* to) {
  for (const QuadCommand* q = from; q != to; ++q) add(q->texture, q->corners, q->uv, q->color, q->blend);
}

void QuadBatch::flush() {
  if (vertices_.empty()) return;
  SDL_BlendMode was = SDL_BLENDMODE_BLEND;
  const bool swap = texture_ && SDL_GetTextureBlendMode(texture_, &was) == 0 && was != blend_;
  if (swap) SDL_SetTextureBlendMode(texture_, blend_);  // SDL records the mode with the queued draw
  SDL_RenderGeometry(renderer_, texture_, vertices_.data(), static_cast<int>(vertices_.size()),
                     indices_.data(), static_cast<int>(indices_.size()));
  if (swap) SDL_SetTextureBlendMode(texture_, was);
  ++calls_;
  // texture_ keeps its old pointer, but with no vertices queued add overwrites it before it is
  // used again.
  vertices_.clear();
  indices_.clear();
}

}  // namespace qv::sdl
