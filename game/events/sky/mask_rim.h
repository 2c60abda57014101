#pragma once
// The rounded rim of the night's window around the character: it fades in and
// out with the black field so the window's square edge never shows.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/sprite_renderer.h"

class MaskRim : public qv::Behaviour {
 public:
  qv::Ref<qv::SpriteRenderer> field;  // the black field whose alpha it follows
  qv::Ref<qv::SpriteRenderer> rim;
  void lateUpdate() override;
};
