#pragma once
// The near-miss word: one of its sprites, grown with a bounce, then gone.
#include <string>
#include <vector>

#include "engine/core/block_pool.h"
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/sprite_renderer.h"

class KaihiWordManager : public qv::Behaviour {
 public:
  float scale = 0;                      // growth factor (template value)
  float time = 0;                       // seconds of growth (template value)
  qv::PoolVector<std::string> sprites;  // one popup per near miss: its list comes from the pool
  qv::Ref<qv::SpriteRenderer> spriteRenderer;

  void start() override;
};
