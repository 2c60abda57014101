// Turned quads on the software renderer: drawn from a kept turned copy they
// show the pixels of the same quad drawn as triangles (placed on whole pixels
// here, where the two agree), a shape is copied only once it comes back, and a
// texture's copies go when it is forgotten.
#include "engine/sdl/turned_copies.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/sdl/quad_batch.h"
#include "software_target.h"

using namespace qv::sdl;

namespace {

constexpr int kW = 64, kH = 64;

struct Target : test::SoftwareTarget {
  Target() : SoftwareTarget(kW, kH) {}
  void clear() {
    SDL_SetRenderDrawColor(renderer, 30, 60, 90, 255);
    SDL_RenderClear(renderer);
  }
};

// A rectangle on whole pixels turned by edge (ax, ay) across and (-ay, ax) up the picture.
void turned(glm::vec2 at, glm::vec2 across, glm::vec2 out[4]) {
  const glm::vec2 up{across.y, -across.x};  // a quarter turn on a screen whose y runs down
  out[0] = at;
  out[1] = at + across;
  out[2] = at + across + up;
  out[3] = at + up;
}

TEST(TurnedCopiesTest, CopiedQuadsShowTheTrianglesPixels) {
  struct Case {
    glm::vec2 across;
    UvRect uv;
    glm::vec4 color;
    SDL_BlendMode blend;
  };
  const Case cases[] = {
      {{24, -10}, {}, {1, 1, 1, 1}, SDL_BLENDMODE_BLEND},
      {{-10, -24}, {}, {0.8f, 0.5f, 1, 0.6f}, SDL_BLENDMODE_BLEND},
      {{20, 15}, {{1, 0}, {0, 1}}, {1, 1, 1, 1}, SDL_BLENDMODE_BLEND},  // mirrored across
      {{12, -12}, {{0, 1}, {0.5f, 0.5f}}, {1, 0.7f, 0.7f, 0.9f}, SDL_BLENDMODE_BLEND},
      {{18, -7}, {}, {0.5f, 0.8f, 1, 0.5f}, SDL_BLENDMODE_ADD},
  };
  for (const Case& c : cases) {
    Target copied, straight;
    QuadBatch batch(copied.renderer);
    ASSERT_NE(batch.turned(), nullptr);
    glm::vec2 q[4];
    turned({30, 40}, c.across, q);
    copied.clear();
    batch.add(copied.picture, q, c.uv, c.color, c.blend);  // first sight: drawn as triangles
    copied.clear();
    batch.add(copied.picture, q, c.uv, c.color, c.blend);  // from the copy
    SDL_RenderFlush(copied.renderer);
    EXPECT_EQ(batch.turned()->made(), 1) << c.across.x;
    straight.clear();
    SDL_SetTextureBlendMode(straight.picture, c.blend);
    drawQuad(straight.renderer, straight.picture, q, c.uv, c.color);
    SDL_RenderFlush(straight.renderer);
    // Blits and triangles round their blending apart by a step or two.
    EXPECT_LE(copied.worstDifference(straight), 2) << c.across.x << "," << c.across.y;
  }
}

TEST(TurnedCopiesTest, OnlyShapesThatComeBackAreCopiedAndForgetDropsThem) {
  Target t;
  QuadBatch batch(t.renderer);
  TurnedCopies& copies = *batch.turned();
  glm::vec2 q[4];
  // A spinning quad has a new shape every frame: none is copied.
  for (int i = 0; i < 40; ++i) {
    turned({30, 40}, {20 + i * 0.5f, -8}, q);
    batch.add(t.picture, q, {}, {1, 1, 1, 1});
  }
  EXPECT_EQ(copies.made(), 0);
  // A moving quad at one turn is copied once, wherever it goes, to within an eighth of a pixel.
  for (int i = 0; i < 40; ++i) {
    turned({10 + i * 0.37f, 40 - i * 0.21f}, {16, -9}, q);
    batch.add(t.picture, q, {}, {1, 1, 1, 1});
  }
  EXPECT_EQ(copies.made(), 1);
  EXPECT_EQ(copies.copies(), 1u);
  copies.forget(t.picture);
  EXPECT_EQ(copies.copies(), 0u);
  EXPECT_EQ(copies.bytes(), 0u);
  // The budget bounds what is kept: the least recently drawn go first.
  copies.setBudget(copies.bytes() + 2 * 30 * 30 * 4);
  for (int k = 0; k < 5; ++k) {
    for (int twice = 0; twice < 2; ++twice) {
      turned({30, 40}, {16 + k, -9}, q);
      batch.add(t.picture, q, {}, {1, 1, 1, 1});
    }
  }
  EXPECT_LE(copies.bytes(), size_t{2 * 30 * 30 * 4});
  EXPECT_GE(copies.copies(), 1u);
}

}  // namespace
