#pragma once
// On the software renderer, the frame's first quads (the backdrop and the stage,
// which seldom move) are kept drawn in a layer of their own and copied onto the
// output in one go; they are drawn again only when they move or change. The
// frame hands over its leading quads item by item; those that match the last
// frame's from the start on, for some frames running, are the still ones (an
// arrow waiting a second to fly would otherwise be drawn in and out of the
// layer, at a whole drawing each time); while the layer serves nothing, a few
// frames running suffice. A layer that no longer matches is kept: after a
// screen shake the view is back where it was. Whatever is kept is exactly what
// the same quads would draw, so a kept frame has the same pixels as a drawn one.
#include <SDL.h>

#include <cstddef>
#include <vector>

#include "engine/sdl/quad_batch.h"

namespace qv::sdl {

class StillLayer {
 public:
  explicit StillLayer(SDL_Renderer* r);
  ~StillLayer();
  StillLayer(const StillLayer&) = delete;
  StillLayer& operator=(const StillLayer&) = delete;

  /// Whether the layer is used on this renderer now: the software one, drawing
  /// unscaled to the whole output of w x h pixels.
  bool usable(int w, int h) const;
  /// Clears the output to `background` and draws `quads`, item i's ending at
  /// ends[i]; the still items come from the kept layer.
  void draw(const std::vector<QuadCommand>& quads, const std::vector<size_t>& ends, SDL_Color background,
            QuadBatch& batch);
  /// Forgets whatever was drawn with `tex` (about to be destroyed: a new texture
  /// may come back at its address with other pixels).
  void forget(SDL_Texture* tex);
  /// Items drawn from the kept layer in the last frame (for benchmarks and tests).
  size_t lastKept() const { return lastKept_; }

 private:
  bool keep(const std::vector<QuadCommand>& quads, size_t end, SDL_Color background, QuadBatch& batch);

  SDL_Renderer* renderer_;
  bool software_ = false;
  SDL_Texture* layer_ = nullptr;
  int w_ = 0, h_ = 0;
  SDL_Color background_{};
  std::vector<QuadCommand> kept_;  // what the layer holds
  size_t keptItems_ = 0;
  std::vector<QuadCommand> last_;  // the last frame's leading quads, to tell the still ones
  std::vector<size_t> lastEnds_;
  std::vector<int> stillFor_;  // per leading item: frames it and all before it have stood still
  size_t lastKept_ = 0;
  bool failed_ = false;  // the renderer could not draw into a layer: drawn straight from then on
};

}  // namespace qv::sdl
