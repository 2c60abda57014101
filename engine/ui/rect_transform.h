#pragma once
// Interface rectangles. A Canvas lays its children out in reference pixels
// (scaled with the screen); a RectTransform places an element by anchors in its
// parent's rectangle. Elements without one sit at their transform's position,
// read as reference pixels from the parent's centre.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace qv {

class Canvas : public Component {
 public:
  glm::vec2 referenceResolution{1920, 1080};
  /// 0 scales with the screen width, 1 with its height, between blends both (in log space).
  float matchWidthOrHeight = 0.5f;
  /// Scale so the whole reference rectangle fits the screen whatever its aspect
  /// (ignores matchWidthOrHeight): nothing anchored inside it is ever cut.
  bool fitInside = false;
  /// Canvases draw in this order, after the world.
  int sortingOrder = 0;
};

class RectTransform : public Component {
 public:
  /// Anchors in the parent's rectangle, 0..1 from its bottom-left corner.
  glm::vec2 anchorMin{0.5f, 0.5f};
  glm::vec2 anchorMax{0.5f, 0.5f};
  /// Offset of the pivot from the anchors' reference point, in reference pixels (y up).
  glm::vec2 anchoredPosition{0, 0};
  /// Size added to the anchors' span, in reference pixels (the size when anchors meet).
  glm::vec2 sizeDelta{100, 100};
  /// Pivot in the rectangle's own 0..1 space; scale and rotation act about it.
  glm::vec2 pivot{0.5f, 0.5f};

  void setAnchors(glm::vec2 both) { anchorMin = anchorMax = both; }
};

}  // namespace qv
