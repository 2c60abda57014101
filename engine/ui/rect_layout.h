#pragma once
// Where interface elements land on screen, computed from Canvas, RectTransform
// and transform state alone, so layout and hit tests run without a window.
#include <glm/glm.hpp>

namespace qv {

class Canvas;
class GameObject;

struct ScreenRect {
  glm::vec2 min{0, 0};  // screen pixels, origin top-left, y down
  glm::vec2 max{0, 0};
  glm::vec2 pivot{0, 0};  // the point scale and rotation act about
  float rotation = 0;     // degrees, counter-clockwise on screen
  bool contains(glm::vec2 p) const { return p.x >= min.x && p.x <= max.x && p.y >= min.y && p.y <= max.y; }
  glm::vec2 size() const { return max - min; }
  glm::vec2 centre() const { return (min + max) * 0.5f; }
};

class RectLayout {
 public:
  /// Reference pixels to screen pixels for a canvas on a screen of w x h.
  static float canvasScale(const Canvas* canvas, int w, int h);
  /// The canvas the object draws on (nearest ancestor with one), or nullptr.
  static Canvas* canvasOf(const GameObject& obj);
  /// The element's rectangle on the current Screen, local scales applied. `nativeSize`
  /// (reference pixels) sizes elements without a RectTransform.
  static ScreenRect rectOf(const GameObject& obj, glm::vec2 nativeSize = {0, 0});
};

}  // namespace qv
