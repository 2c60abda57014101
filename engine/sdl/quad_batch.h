#pragma once
// Textured quads and polygons through SDL_RenderGeometry. Tint and alpha go in
// the vertex colours: geometry ignores texture colour and alpha mods.
#include <SDL.h>

#include <glm/glm.hpp>
#include <memory>
#include <vector>

namespace qv::sdl {

class TurnedCopies;

struct UvRect {
  glm::vec2 min{0, 0}, max{1, 1};
  /// A point of this rectangle's own 0..1 space in the texture's space.
  glm::vec2 at(glm::vec2 p) const { return min + p * (max - min); }
  /// `inner` (0..1 within this rectangle, flips kept) in the texture's space.
  UvRect part(UvRect inner) const { return {at(inner.min), at(inner.max)}; }
  bool operator==(const UvRect&) const = default;
};

/// One quad as QuadBatch::add takes it.
struct QuadCommand {
  SDL_Texture* texture;
  glm::vec2 corners[4];
  UvRect uv;
  glm::vec4 color;
  SDL_BlendMode blend;
  bool operator==(const QuadCommand&) const = default;
};

/// Whether the corners (as drawQuad takes them) make an upright rectangle, not
/// mirrored by its corners, up to a hundredth of a pixel: drawn as a plain copy.
bool uprightQuad(const glm::vec2 corners[4]);
/// Corners in screen pixels: bottom-left, bottom-right, top-right, top-left of the picture.
void drawQuad(SDL_Renderer* r, SDL_Texture* tex, const glm::vec2 corners[4], UvRect uv, glm::vec4 color);
/// A triangle fan around vertex 0 (positions in screen pixels, uvs 0..1).
void drawFan(SDL_Renderer* r, SDL_Texture* tex, const std::vector<glm::vec2>& pos,
             const std::vector<glm::vec2>& uv, glm::vec4 color);
SDL_Color toColor(glm::vec4 c);

/// Quads in draw order. On an accelerated renderer each run of quads that share a
/// texture and blend mode goes out as one SDL_RenderGeometry call: a GL driver
/// pays far more per call than per triangle. The software renderer gets each
/// quad at once through drawQuad, so its pixels stay exactly those of drawQuad;
/// a turned quad there is a blit of a kept turned copy (see TurnedCopies).
/// Call flush() before anything else draws or the clip rectangle changes. A queued
/// texture must live until the flush (only the last texture added is ever queued).
class QuadBatch {
 public:
  explicit QuadBatch(SDL_Renderer* r);
  ~QuadBatch();
  QuadBatch(const QuadBatch&) = delete;
  QuadBatch& operator=(const QuadBatch&) = delete;
  void add(SDL_Texture* tex, const glm::vec2 corners[4], UvRect uv, glm::vec4 color,
           SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  void flush();
  /// While set, add() writes each quad into `into` instead of drawing it; replay draws them.
  void recordInto(std::vector<QuadCommand>* into) { record_ = into; }
  void replay(const QuadCommand* from, const QuadCommand* to);
  /// SDL_RenderGeometry calls made so far (for benchmarks and tests).
  long calls() const { return calls_; }
  bool merging() const { return merge_; }
  /// The software renderer's turned copies (null when merging).
  TurnedCopies* turned() { return turned_.get(); }
  const TurnedCopies* turned() const { return turned_.get(); }

 private:
  SDL_Renderer* renderer_;
  bool merge_ = false;
  SDL_Texture* texture_ = nullptr;
  SDL_BlendMode blend_ = SDL_BLENDMODE_BLEND;
  std::vector<SDL_Vertex> vertices_;  // kept between frames: no allocation once warm
  std::vector<int> indices_;
  std::vector<QuadCommand>* record_ = nullptr;
  std::unique_ptr<TurnedCopies> turned_;
  long calls_ = 0;
};

}  // namespace qv::sdl
