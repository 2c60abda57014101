#pragma once
// The fist's animation: while "isPush" is set the fist drives down towards the
// floor, while "isBack" is set it holds where it is with its recoil pose. It
// moves the object it sits on; the fist's colliders go with it.
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/animator.h"
#include "engine/present/sprite_renderer.h"

class PanchMotion : public qv::Behaviour {
 public:
  qv::Ref<qv::Animator> animator;
  qv::Ref<qv::SpriteRenderer> look;  // the glove's picture
  std::string pushSprite, backSprite;
  float pushSpeed = 0;  // units a second while pushing
  float lowestY = 0;    // world y the fist never drives below

  void update() override;
};
