#pragma once
// On the software renderer a turned quad is rasterised as two textured
// triangles, several times the cost of a blit. Most turned sprites keep their
// turn for a while (an arrow in flight), so a copy of the picture already turned
// is kept per texture, part of it, turn, flip and size, and the quad becomes one
// blit of that copy, tinted by colour and alpha mods. The copy is placed on
// whole pixels (half a pixel at most from the quad's own place), so it shows
// the same picture, not the very same pixels. A shape is copied only when seen
// a second time: a spinning particle changes shape every frame and would only
// pay for copies it never uses. Copies live in a bounded least-recently-drawn
// list; those of a texture about to be destroyed are dropped with forget().
#include <SDL.h>

#include <cstddef>
#include <cstdint>
#include <list>
#include <unordered_map>
#include <unordered_set>

#include "engine/sdl/quad_batch.h"

namespace qv::sdl {

class TurnedCopies {
 public:
  static constexpr size_t kBudgetBytes = size_t{24} << 20;
  static constexpr size_t kMaxCopies = 2048;

  explicit TurnedCopies(SDL_Renderer* r);
  ~TurnedCopies();
  TurnedCopies(const TurnedCopies&) = delete;
  TurnedCopies& operator=(const TurnedCopies&) = delete;

  /// Draws the quad (corners as drawQuad takes them) as a blit of its turned
  /// copy. False, with nothing drawn, when the caller must draw it itself: not
  /// a turned rectangle, a shape seen for the first time, a scaled output, a
  /// clipped layer, or a copy that could not be made.
  bool draw(SDL_Texture* tex, const glm::vec2 corners[4], UvRect uv, SDL_Color color, SDL_BlendMode blend);
  /// Drops every copy made from `tex` (call before destroying it: a new texture
  /// may come back at the same address).
  void forget(SDL_Texture* tex);
  /// Drops every copy (the budget is set lower, or for tests).
  void clear();
  void setBudget(size_t bytes) { budget_ = bytes; }

  size_t copies() const { return copies_.size(); }
  size_t bytes() const { return bytes_; }
  long made() const { return made_; }

 private:
  struct Key {
    SDL_Texture* texture;
    UvRect uv;
    int32_t ax, ay, bx, by;  // the quad's two edges from corner 0, in eighths of a pixel
    bool operator==(const Key&) const = default;
  };
  struct KeyHash {
    size_t operator()(const Key& k) const;
  };
  struct Copy {
    SDL_Texture* texture = nullptr;
    int x = 0, y = 0, w = 0, h = 0;  // its place from corner 0, in whole pixels
    size_t bytes = 0;
    std::list<Key>::iterator use;
  };

  bool usable() const;
  SDL_Texture* make(const Key& key, int w, int h, glm::vec2 shift);
  void evictOver(size_t budget, size_t count);
  void drop(std::unordered_map<Key, Copy, KeyHash>::iterator it);

  SDL_Renderer* renderer_;
  bool software_ = false;
  std::unordered_map<Key, Copy, KeyHash> copies_;
  std::list<Key> uses_;                        // most recently drawn first
  std::unordered_set<Key, KeyHash> seenOnce_;  // shapes drawn once and not copied yet
  size_t bytes_ = 0;
  size_t budget_ = kBudgetBytes;
  long made_ = 0;
};

}  // namespace qv::sdl
