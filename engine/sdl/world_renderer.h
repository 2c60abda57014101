#pragma once
// Draws the world through the main camera: every visible sprite renderer by
// sorting order (colour, alpha, flip, pivot, size, rotation, tiling, masks,
// material looks), after-image ghosts, particles emitted from particle system
// state, and the screen shake and flash requested through the EffectBus.
// Drawing state (particles, ghosts, shake jitter) uses its own random source
// and never feeds back into the simulation.
//
// Sections: frame · sprites · masks · particles · after-images · effects.
#include <SDL.h>

#include <functional>
#include <glm/glm.hpp>
#include <random>
#include <unordered_map>
#include <vector>

#include "engine/core/ref.h"
#include "engine/present/particle_system.h"
#include "engine/present/sprite_renderer.h"
#include "engine/sdl/quad_batch.h"
#include "engine/sdl/still_layer.h"

namespace qv {
class Engine;
class Camera;
class GameObject;
}  // namespace qv

namespace qv::sdl {

class SpriteStore;
struct SpriteImage;
class BodyInterpolation;

class WorldRenderer {
 public:
  WorldRenderer(SDL_Renderer* r, SpriteStore& sprites);
  ~WorldRenderer();
  WorldRenderer(const WorldRenderer&) = delete;
  WorldRenderer& operator=(const WorldRenderer&) = delete;

  /// Draws the world of `engine` onto the whole output (w x h pixels).
  /// `dt` advances particles and ghosts (game seconds).
  void draw(Engine& engine, const BodyInterpolation* interp, float dt);
  /// Screen flash overlays; drawn after the interface too.
  void drawFlash(Engine& engine);

  /// Sprites drawn in the last frame, those out of view not counted (for benchmarks).
  int lastSpriteCount() const { return spriteCount_; }
  /// Sprites of the last frame copied from the kept still layer (for benchmarks and tests).
  size_t lastStillCount() const { return still_.lastKept(); }

 private:
  struct Item {
    int order;
    size_t seq;
    const SpriteRenderer* sprite;  // nullptr: a ghost or a particle
    int ghost = -1;
    int particle = -1;
  };
  struct Ghost {
    std::string sprite;
    glm::vec3 corners[4];
    glm::vec4 color;
    float age = 0, life = 0.25f;
    int order = 0;
    bool flipX = false, flipY = false;
  };
  struct Particle {
    glm::vec2 pos, vel;
    float age = 0, life = 0.5f, size = 0.3f, spin = 0, rot = 0, gravity = 0;
    glm::vec4 color;
    std::string sprite;
  };
  struct Emitter {
    Ref<ParticleSystem> ref;
    int lastPlay = 0;
    float carry = 0;
  };
  struct Trail {
    Ref<GameObject> ref;
    float timer = 0;
  };

  glm::vec2 toScreen(glm::vec3 world) const;
  void spriteCorners(const SpriteRenderer& r, const GameObject& o, const BodyInterpolation* interp,
                     glm::vec2 worldSize, glm::vec3 out[4]) const;
  glm::vec2 worldSizeOf(const SpriteRenderer& r, const SpriteImage& img) const;
  /// False when the sprite is out of view (nothing drawn).
  bool drawSprite(const SpriteRenderer& r, const BodyInterpolation* interp);
  bool outOfView(const glm::vec2 screenCorners[4]) const;
  bool drawTexturedWorldQuad(const SpriteImage& img, const glm::vec3 corners[4], glm::vec4 color, bool flipX,
                             bool flipY, glm::vec2 tiles, SDL_BlendMode blend = SDL_BLENDMODE_BLEND);
  template <class Draw>
  void withMask(int maskId, bool inside, const Draw& draw);
  void updateParticles(Engine& engine, float dt);
  void updateGhosts(Engine& engine, const BodyInterpolation* interp, float dt);
  glm::vec2 shakeOffset(double now);

  SDL_Renderer* renderer_;
  SpriteStore& sprites_;
  QuadBatch batch_;
  StillLayer still_;
  std::vector<QuadCommand> leadQuads_;  // the frame's leading sprites' quads, kept between frames
  std::vector<size_t> leadEnds_;
  std::mt19937 rng_{12345};  // visual only
  // Per frame: the camera's view.
  glm::vec3 camPos_{0};
  float camRot_ = 0;
  float camCos_ = 1, camSin_ = 0;  // of the view's turn, once a frame
  glm::vec2 half_{9.6f, 5.4f};
  int w_ = 1, h_ = 1;
  struct MaskQuad {
    glm::vec3 c[4];
  };
  std::unordered_map<int, MaskQuad> masks_;  // id -> corners (world)
  std::unordered_map<const ParticleSystem*, Emitter> emitters_;
  std::unordered_map<const GameObject*, Trail> trails_;
  std::vector<Particle> particles_;
  std::vector<Ghost> ghosts_;
  std::vector<Item> items_;  // kept between frames: no allocation once warm
  double unscaledNow_ = 0;
  int spriteCount_ = 0;
};

}  // namespace qv::sdl
