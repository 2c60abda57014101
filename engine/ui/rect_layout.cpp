/*
 * Computes an element's screen rectangle from the Canvas, RectTransform and Transform values along
 * its chain of parents. rectOf() gets the canvas scale, layout() recurses up to a canvas or root
 * and works back down in reference pixels, and rectOf() converts the result to screen pixels.
 * Nothing is cached, so each call follows the current screen size and component values.
 */
#include "engine/ui/rect_layout.h"

#include <algorithm>
#include <cmath>

#include "engine/core/game_object.h"
#include "engine/present/camera.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_input_field.h"

namespace qv {
namespace {

// A rectangle in canvas space: reference pixels, origin bottom-left, y up.
struct CanvasRect {
  // The unrotated rectangle; rotation is summed separately and does not turn these corners.
  glm::vec2 min, max;
  glm::vec2 pivotPoint;
  glm::vec2 scale{1, 1};  // accumulated local scales of the chain
  float rotation = 0;
};

CanvasRect layout(const GameObject& obj, glm::vec2 nativeSize, float scale) {
  const GameObject* parent = obj.parentObject();
  CanvasRect p;
  if (!parent || obj.getComponent<Canvas>()) {
    // The canvas fills the screen; a root element without one is placed on an implicit canvas.
    const glm::vec2 size{Screen::width() / scale, Screen::height() / scale};
    // Dividing by the scale makes the canvas cover the screen exactly: 960 x 540 at scale 0.5 is
    // 1920 x 1080 reference pixels.
    p = {{0, 0}, size, size * 0.5f};
    if (obj.getComponent<Canvas>()) return p;
  } else {
    // The native size belongs to the requested element alone. A parent without a RectTransform has
    // no extent, so its children's anchors all meet at its pivot.
    p = layout(*parent, {0, 0}, scale);
  }
  const Transform& t = obj.transform();
  const glm::vec2 ls(t.localScale());
  CanvasRect r;
  r.scale = p.scale * ls;
  r.rotation = p.rotation + t.localRotation();
  if (auto* rt = obj.getComponent<RectTransform>()) {
    const glm::vec2 psize = p.max - p.min;
    const glm::vec2 aMin = p.min + psize * rt->anchorMin;
    const glm::vec2 aMax = p.min + psize * rt->anchorMax;
    // With a parent 1920 wide, anchors 0 and 1, sizeDelta.x -40, pivot 0.5 and no scaling, the
    // width is 1880, the pivot falls at 960 and the element spans 20 to 1900.
    const glm::vec2 size = (aMax - aMin) + rt->sizeDelta;
    const glm::vec2 pivotPoint = aMin + (aMax - aMin) * rt->pivot + rt->anchoredPosition * p.scale;
    const glm::vec2 drawn = size * r.scale;
    r.pivotPoint = pivotPoint;
    r.min = pivotPoint - drawn * rt->pivot;
    r.max = r.min + drawn;
  } else {
    // Transform-placed element: its local position is reference pixels from the parent's pivot.
    const glm::vec2 pivotPoint = p.pivotPoint + glm::vec2(t.localPosition()) * p.scale;
    const glm::vec2 drawn = nativeSize * r.scale;
    r.pivotPoint = pivotPoint;
    r.min = pivotPoint - drawn * 0.5f;
    r.max = pivotPoint + drawn * 0.5f;
  }
  if (parent) {
    if (auto* sv = parent->getComponent<UIScrollView>(); sv && sv->content.get() == &obj) {
      // Canvas y points up, so a positive offset.y raises the content and reveals what is below.
      // Descendants follow because they are laid out from this shifted rectangle.
      const glm::vec2 shift = glm::vec2(-sv->offset.x, sv->offset.y) * p.scale;
      r.min += shift;
      r.max += shift;
      r.pivotPoint += shift;
    }
  }
  return r;
}

}  // namespace

float RectLayout::canvasScale(const Canvas* canvas, int w, int h) {
  const glm::vec2 ref = canvas ? canvas->referenceResolution : glm::vec2(1920, 1080);
  if (canvas && canvas->fitInside) return std::min(w / ref.x, h / ref.y);
  const float match = canvas ? canvas->matchWidthOrHeight : 0.5f;
  // Blending logarithms treats doubling and halving evenly: 3840 x 1080 against 1920 x 1080 gives
  // 1 and 0, and a match of 0.5 yields 2^0.5, about 1.41.
  const float lw = std::log2(w / ref.x), lh = std::log2(h / ref.y);
  return std::exp2(lw + (lh - lw) * match);
}

Canvas* RectLayout::canvasOf(const GameObject& obj) { return obj.getComponentInParent<Canvas>(); }

ScreenRect RectLayout::rectOf(const GameObject& obj, glm::vec2 nativeSize) {
  const Canvas* canvas = canvasOf(obj);
  const int w = Screen::width(), h = Screen::height();
  const float scale = canvasScale(canvas, w, h);
  const CanvasRect c = layout(obj, nativeSize, scale);
  // Canvas space to screen: scale, then flip y.
  ScreenRect s;
  // The flip makes the canvas top the screen minimum: with h 540 and scale 0.5, y from 100 to 300
  // becomes 390 to 490.
  s.min = {c.min.x * scale, h - c.max.y * scale};
  s.max = {c.max.x * scale, h - c.min.y * scale};
  s.pivot = {c.pivotPoint.x * scale, h - c.pivotPoint.y * scale};
  s.rotation = c.rotation;
  // Without the swaps, contains() could never match a mirrored element.
  if (s.min.x > s.max.x) std::swap(s.min.x, s.max.x);  // a flipped scale draws mirrored
  if (s.min.y > s.max.y) std::swap(s.min.y, s.max.y);
  return s;
}

}  // namespace qv
