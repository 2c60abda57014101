#include "engine/sdl/quad_batch.h"

#include <algorithm>

namespace qv::sdl {

SDL_Color toColor(glm::vec4 c) {
  c = glm::clamp(c, glm::vec4(0), glm::vec4(1));
  return {static_cast<Uint8>(c.r * 255 + 0.5f), static_cast<Uint8>(c.g * 255 + 0.5f),
          static_cast<Uint8>(c.b * 255 + 0.5f), static_cast<Uint8>(c.a * 255 + 0.5f)};
}

void drawQuad(SDL_Renderer* r, SDL_Texture* tex, const glm::vec2 corners[4], UvRect uv, glm::vec4 color) {
  const SDL_Color c = toColor(color);
  if (c.a == 0) return;
  // Texture v runs down the picture; corner 0 is its bottom-left.
  const glm::vec2 uvs[4] = {{uv.min.x, uv.max.y}, {uv.max.x, uv.max.y}, {uv.max.x, uv.min.y}, {uv.min.x, uv.min.y}};
  SDL_Vertex v[4];
  for (int i = 0; i < 4; ++i) v[i] = {{corners[i].x, corners[i].y}, c, {uvs[i].x, uvs[i].y}};
  static const int idx[6] = {0, 1, 2, 0, 2, 3};
  SDL_RenderGeometry(r, tex, v, 4, idx, 6);
}

void drawFan(SDL_Renderer* r, SDL_Texture* tex, const std::vector<glm::vec2>& pos,
             const std::vector<glm::vec2>& uv, glm::vec4 color) {
  if (pos.size() < 3) return;
  const SDL_Color c = toColor(color);
  std::vector<SDL_Vertex> v(pos.size());
  for (size_t i = 0; i < pos.size(); ++i) v[i] = {{pos[i].x, pos[i].y}, c, {uv[i].x, uv[i].y}};
  std::vector<int> idx;
  for (size_t i = 1; i + 1 < pos.size(); ++i) {
    idx.push_back(0);
    idx.push_back(static_cast<int>(i));
    idx.push_back(static_cast<int>(i + 1));
  }
  SDL_RenderGeometry(r, tex, v.data(), static_cast<int>(v.size()), idx.data(), static_cast<int>(idx.size()));
}

}  // namespace qv::sdl
