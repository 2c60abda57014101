#include "engine/sdl/still_layer.h"

#include <algorithm>

namespace qv::sdl {
namespace {

// Frames an item stands still before it joins the layer: longer than a pose of
// an idle figure lasts, which would otherwise go in and out of it.
constexpr int kStillFrames = 30;
// While the layer serves nothing (a new scene, a new background), a few still
// frames suffice: every frame until then is drawn whole anyway, and an item kept
// too soon costs one more drawing of the layer when it moves.
constexpr int kFirstFillFrames = 3;

bool sameColor(SDL_Color a, SDL_Color b) { return a.r == b.r && a.g == b.g && a.b == b.b && a.a == b.a; }

void clear(SDL_Renderer* r, SDL_Color c) {
  SDL_SetRenderDrawColor(r, c.r, c.g, c.b, 255);
  SDL_RenderClear(r);
}

}  // namespace

StillLayer::StillLayer(SDL_Renderer* r) : renderer_(r) {
  SDL_RendererInfo info;
  software_ = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE) &&
              (info.flags & SDL_RENDERER_TARGETTEXTURE);
}

StillLayer::~StillLayer() {
  if (layer_) SDL_DestroyTexture(layer_);
}

bool StillLayer::usable(int w, int h) const {
  if (!software_ || failed_ || SDL_GetRenderTarget(renderer_)) return false;
  int lw = 0, lh = 0, ow = 0, oh = 0;
  SDL_RenderGetLogicalSize(renderer_, &lw, &lh);
  SDL_GetRendererOutputSize(renderer_, &ow, &oh);
  return lw == 0 && lh == 0 && ow == w && oh == h && w > 0 && h > 0;
}

bool StillLayer::keep(const std::vector<QuadCommand>& quads, size_t end, SDL_Color background,
                      QuadBatch& batch) {
  int w = 0, h = 0;
  SDL_GetRendererOutputSize(renderer_, &w, &h);
  if (!layer_ || w != w_ || h != h_) {
    if (layer_) SDL_DestroyTexture(layer_);
    // The output's own format: the same blending arithmetic, and a plain copy back.
    const Uint32 format = SDL_GetWindowPixelFormat(SDL_RenderGetWindow(renderer_));
    layer_ = SDL_CreateTexture(renderer_, format == SDL_PIXELFORMAT_UNKNOWN ? SDL_PIXELFORMAT_RGB888 : format,
                               SDL_TEXTUREACCESS_TARGET, w, h);
    if (!layer_) return false;
    SDL_SetTextureBlendMode(layer_, SDL_BLENDMODE_NONE);
    w_ = w;
    h_ = h;
  }
  if (SDL_SetRenderTarget(renderer_, layer_) != 0) return false;
  clear(renderer_, background);
  batch.replay(quads.data(), quads.data() + end);
  batch.flush();
  SDL_SetRenderTarget(renderer_, nullptr);
  kept_.assign(quads.begin(), quads.begin() + static_cast<std::ptrdiff_t>(end));
  background_ = background;
  return true;
}

void StillLayer::draw(const std::vector<QuadCommand>& quads, const std::vector<size_t>& ends,
                      SDL_Color background, QuadBatch& batch) {
  // Items whose quads are those of the last frame, counted from the first.
  size_t still = 0;
  for (size_t from = 0; still < ends.size() && still < lastEnds_.size() && ends[still] == lastEnds_[still];
       from = ends[still++]) {
    if (!std::equal(quads.begin() + static_cast<std::ptrdiff_t>(from),
                    quads.begin() + static_cast<std::ptrdiff_t>(ends[still]),
                    last_.begin() + static_cast<std::ptrdiff_t>(from)))
      break;
  }
  // The kept layer serves while the frame starts with what it holds. It is kept
  // through frames that do not (a screen shake moves everything for a moment,
  // then the view is back where it was).
  const bool holds = layer_ && keptItems_ > 0 && keptItems_ <= ends.size() &&
                     ends[keptItems_ - 1] == kept_.size() && sameColor(background, background_) &&
                     std::equal(kept_.begin(), kept_.end(), quads.begin());
  const int needed = holds ? kStillFrames : kFirstFillFrames;
  stillFor_.resize(ends.size(), 0);
  size_t settled = 0;  // items that have stood still long enough to be kept
  for (size_t i = 0; i < ends.size(); ++i) {
    stillFor_[i] = i < still ? std::min(stillFor_[i] + 1, kStillFrames) : 0;
    if (stillFor_[i] >= needed && settled == i) settled = i + 1;
  }
  size_t from = 0;
  lastKept_ = 0;
  if (holds && settled <= keptItems_) {
    lastKept_ = keptItems_;
  } else if (settled > 0) {
    // More items stand still than the layer holds, or it no longer matches: draw them into it anew.
    if (keep(quads, ends[settled - 1], background, batch)) {
      keptItems_ = settled;
      lastKept_ = settled;
    } else {
      failed_ = true;
      keptItems_ = 0;
      SDL_SetRenderTarget(renderer_, nullptr);
    }
  }
  if (lastKept_ > 0) {
    SDL_RenderCopy(renderer_, layer_, nullptr, nullptr);
    from = ends[lastKept_ - 1];
  } else {
    clear(renderer_, background);
  }
  batch.replay(quads.data() + from, quads.data() + quads.size());
  last_.assign(quads.begin(), quads.end());
  lastEnds_.assign(ends.begin(), ends.end());
}

void StillLayer::forget(SDL_Texture* tex) {
  auto uses = [&](const std::vector<QuadCommand>& q) {
    return std::any_of(q.begin(), q.end(), [&](const QuadCommand& c) { return c.texture == tex; });
  };
  if (uses(kept_)) {
    kept_.clear();
    keptItems_ = 0;
  }
  if (uses(last_)) {
    last_.clear();
    lastEnds_.clear();
  }
}

}  // namespace qv::sdl
