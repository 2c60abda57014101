#pragma once
// What a scene object looks like: a sprite drawn at its transform. All state is
// plain data so tests read colours and visibility without a window.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace qv {

class SpriteRenderer : public Component {
 public:
  std::string sprite;           // asset name, e.g. "chara_idle"
  glm::vec4 color{1, 1, 1, 1};  // tint and alpha
  bool flipX = false;
  bool flipY = false;
  int sortingOrder = 0;  // higher draws later (on top)
  /// World size in units; zero means the sprite's pixel size at 100 px per unit.
  glm::vec2 size{0, 0};
  /// Pivot in the sprite's own 0..1 space (0.5, 0.5 = centre; 0.5, 0 = bottom centre).
  glm::vec2 pivot{0.5f, 0.5f};
  /// Named look (e.g. a state material); the drawing layer maps it to a tint or effect.
  std::string material = "normal";
  /// Drawn only where a mask with the same id shows (0 = unmasked).
  int maskId = 0;
  bool maskInside = true;
  /// Tiled instead of stretched when `size` exceeds the sprite.
  bool tiled = false;

  bool visible() const { return isActiveAndEnabled() && color.a > 0.0f; }
  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
};

/// A soft mask: sprites with the same maskId draw only inside (or outside) it.
class SpriteMask : public Component {
 public:
  int maskId = 1;
  glm::vec2 size{1, 1};  // world units, centred on the object
  bool circle = false;
};

/// The after-image trail on the character's after-image object; the game only
/// activates and deactivates that object.
class AfterImageEffect : public Component {
 public:
  Ref<SpriteRenderer> source;  // whose pose is echoed
  float interval = 0.05f;      // seconds between ghosts
  float fadeTime = 0.25f;      // seconds a ghost lives
  glm::vec4 color{0.5f, 0.8f, 1.0f, 0.6f};
};

}  // namespace qv
