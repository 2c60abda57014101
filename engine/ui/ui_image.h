#pragma once
// An interface image: a sprite with a tint and a fill amount (hearts, gauges).
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"
#include "engine/ui/pointer_target.h"

namespace qv {

class UIImage : public Component {
 public:
  enum class FillMethod { Horizontal, Vertical, Radial360 };

  std::string sprite;
  glm::vec4 color{1, 1, 1, 1};
  /// 0 = nothing drawn, 1 = the whole image; clamped when drawn.
  float fillAmount = 1.0f;
  FillMethod fillMethod = FillMethod::Horizontal;
  /// Letterboxes the sprite inside its rectangle instead of stretching it.
  bool preserveAspect = false;
  /// Takes pointers: a touch on it stops here and goes to the nearest button at
  /// or above it, so a panel keeps touches from the buttons it covers.
  bool raycastTarget = true;

 private:
  PointerTargetMark pointerTarget_;  // made and ended with it: the pointer router notices
};

}  // namespace qv
