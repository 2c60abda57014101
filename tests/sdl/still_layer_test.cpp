// The software renderer's still layer: frames drawn through it must have the
// very pixels of the same quads drawn straight, while still quads are kept,
// when one of them changes, when a moving one passes over them, when the
// background changes and when the view shakes; and it keeps only what has
// stood still for a while (a few frames while it serves nothing yet).
#include "engine/sdl/still_layer.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <vector>

#include "engine/sdl/quad_batch.h"
#include "software_target.h"

using namespace qv::sdl;

namespace {

constexpr int kW = 96, kH = 64;

struct Target : test::SoftwareTarget {
  Target() : SoftwareTarget(kW, kH) {}
};

QuadCommand quad(SDL_Texture* t, glm::vec2 at, glm::vec2 size, glm::vec4 color, float turn = 0,
                 SDL_BlendMode blend = SDL_BLENDMODE_BLEND) {
  const glm::vec2 c = at + size * 0.5f, h = size * 0.5f;
  const glm::vec2 u{std::cos(turn), std::sin(turn)}, v{-u.y, u.x};
  // Bottom-left, bottom-right, top-right, top-left, on a screen whose y runs down.
  return {t,
          {c - u * h.x + v * h.y, c + u * h.x + v * h.y, c + u * h.x - v * h.y, c - u * h.x - v * h.y},
          UvRect{},
          color,
          blend};
}

// Frame f's items: a backdrop, a turned stage piece, a glow, then a sprite that moves every frame.
// A new background at frame 90, a shake over frames 100-105.
void frameOf(int f, SDL_Texture* t, std::vector<QuadCommand>& quads, std::vector<size_t>& ends) {
  quads.clear();
  ends.clear();
  quads.push_back(quad(t, {0, 0}, {kW, kH}, {1, 1, 1, 1}));
  ends.push_back(quads.size());
  const glm::vec4 stage = f >= 50 && f < 52 ? glm::vec4(1, 0.5f, 0.5f, 1) : glm::vec4(1);  // changes twice
  quads.push_back(quad(t, {10, 30}, {60, 12}, stage, 0.3f));
  quads.push_back(quad(t, {4, 4}, {20, 20}, {1, 1, 1, 0.6f}));
  ends.push_back(quads.size());
  quads.push_back(quad(t, {50, 8}, {16, 16}, {0.5f, 0.8f, 1, 0.5f}, 0, SDL_BLENDMODE_ADD));
  ends.push_back(quads.size());
  quads.push_back(quad(t, {static_cast<float>(f % 70), 20}, {14, 14}, {1, 1, 1, 0.8f}, 0.05f * f));
  ends.push_back(quads.size());
  if (f >= 100 && f < 106) {  // a screen shake: the whole view jitters, then is back
    const glm::vec2 shake{f % 2 ? 1.5f : -1.0f, 0.5f};
    for (QuadCommand& q : quads)
      for (glm::vec2& c : q.corners) c += shake;
  }
}

TEST(StillLayerTest, KeptFramesHaveTheDrawnPixelsAndOnlyStillQuadsAreKept) {
  Target kept, drawn;
  StillLayer layer(kept.renderer);
  ASSERT_TRUE(layer.usable(kW, kH));
  QuadBatch keptBatch(kept.renderer), drawnBatch(drawn.renderer);
  std::vector<QuadCommand> quads, straight;
  std::vector<size_t> ends, unused;
  std::vector<size_t> keptAt;
  for (int f = 0; f < 120; ++f) {
    const SDL_Color bg = f < 90 ? SDL_Color{20, 30, 40, 255} : SDL_Color{60, 10, 10, 255};
    frameOf(f, kept.picture, quads, ends);
    layer.draw(quads, ends, bg, keptBatch);
    SDL_RenderFlush(kept.renderer);
    frameOf(f, drawn.picture, straight, unused);
    SDL_SetRenderDrawColor(drawn.renderer, bg.r, bg.g, bg.b, 255);
    SDL_RenderClear(drawn.renderer);
    drawnBatch.replay(straight.data(), straight.data() + straight.size());
    SDL_RenderFlush(drawn.renderer);
    ASSERT_TRUE(kept.samePixels(drawn)) << "frame " << f;
    keptAt.push_back(layer.lastKept());
  }
  // Nothing is kept before the quads have stood still a few frames; then all but the moving one.
  EXPECT_EQ(keptAt[1], 0u);
  EXPECT_EQ(keptAt[10], 3u);
  EXPECT_EQ(keptAt[45], 3u);
  // The stage piece changes at frame 50 and back at 52: only the backdrop stays kept
  // until the piece has stood still again. A new background is drawn into the layer at once.
  EXPECT_EQ(keptAt[50], 1u);
  EXPECT_EQ(keptAt[60], 1u);
  EXPECT_EQ(keptAt[89], 3u);
  EXPECT_EQ(keptAt[90], 3u);
  // Nothing serves while the view shakes; the layer does again as soon as the view is back.
  EXPECT_EQ(keptAt[103], 0u);
  EXPECT_EQ(keptAt[106], 3u);
  EXPECT_EQ(keptAt[119], 3u);
}

}  // namespace
