#pragma once
// The near-miss word: one of its sprites, grown with a bounce, then gone.
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/sprite_renderer.h"

class KaihiWordManager : public qv::Behaviour {
 public:
  float scale = 0;  // growth factor (template value)
  float time = 0;   // seconds of growth (template value)
  std::vector<std::string> sprites;
  qv::Ref<qv::SpriteRenderer> spriteRenderer;

  void start() override;
};
