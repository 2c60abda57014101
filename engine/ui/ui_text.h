#pragma once
// A text label. Plain text, or rich text with simple colour/size tags for the
// drawing layer; the game sets and tests read `text`.
#include <glm/glm.hpp>
#include <string>

#include "engine/core/component.h"

namespace qv {

class UIText : public Component {
 public:
  std::string text;
  float fontSize = 48;  // reference pixels
  glm::vec4 color{1, 1, 1, 1};
  bool rich = false;
  enum class Align { Left, Center, Right } align = Align::Center;
};

}  // namespace qv
