#pragma once
// Textured quads and polygons through SDL_RenderGeometry. Tint and alpha go in
// the vertex colours: geometry ignores texture colour and alpha mods.
#include <SDL.h>

#include <glm/glm.hpp>
#include <vector>

namespace qv::sdl {

struct UvRect {
  glm::vec2 min{0, 0}, max{1, 1};
};

/// Corners in screen pixels: bottom-left, bottom-right, top-right, top-left of the picture.
void drawQuad(SDL_Renderer* r, SDL_Texture* tex, const glm::vec2 corners[4], UvRect uv, glm::vec4 color);
/// A triangle fan around vertex 0 (positions in screen pixels, uvs 0..1).
void drawFan(SDL_Renderer* r, SDL_Texture* tex, const std::vector<glm::vec2>& pos,
             const std::vector<glm::vec2>& uv, glm::vec4 color);
SDL_Color toColor(glm::vec4 c);

}  // namespace qv::sdl
