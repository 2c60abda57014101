/*
 * Starts tweens on anchored positions, image fill and alpha by giving Tweens::to a getter, a
 * setter, an end value and a duration. The public functions choose the axis or the float; anchored
 * and floatField wrap the target in a Ref that both lambdas test before use.
 */
#include "engine/ui/ui_tweens.h"

#include "engine/ui/rect_transform.h"

namespace qv::Tweens {
namespace {
// Reads and writes through weak handles: a tween never touches a dead target.
Tween anchored(GameObject& obj, glm::vec2 end, bool useX, bool useY, float seconds) {
  Ref<RectTransform> rt(obj.getComponent<RectTransform>());
  // An object without a RectTransform gains one with default anchors and size.
  if (!rt) rt = obj.addComponent<RectTransform>();
  return to<glm::vec2>(
      *rt.get(), [rt] { return rt ? rt->anchoredPosition : glm::vec2(0); },
      [rt, useX, useY](glm::vec2 v) {
        if (!rt) return;
        // Writing only the chosen axis lets an x tween and a y tween run on one object without
        // overwriting each other.
        if (useX) rt->anchoredPosition.x = v.x;
        if (useY) rt->anchoredPosition.y = v.y;
      },
      end, seconds);
}

// One float of a component, reached through `field`, tweened to `end`.
template <class C, class Field>
Tween floatField(C& target, Field field, float end, float seconds) {
  // The field function returns a reference, so the same one serves for reading and writing.
  Ref<C> ref(target);
  return to<float>(
      target, [ref, field] { return ref ? field(*ref.get()) : 0.0f; },
      [ref, field](float v) {
        if (ref) field(*ref.get()) = v;
      },
      end, seconds);
}
}  // namespace

Tween anchorPosX(GameObject& obj, float x, float seconds) {
  RectTransform* rt = obj.getComponent<RectTransform>();
  // Only fills the unused half of the end value; the setter never writes it.
  const float y = rt ? rt->anchoredPosition.y : 0;
  return anchored(obj, {x, y}, true, false, seconds);
}

Tween anchorPosY(GameObject& obj, float y, float seconds) {
  RectTransform* rt = obj.getComponent<RectTransform>();
  const float x = rt ? rt->anchoredPosition.x : 0;
  return anchored(obj, {x, y}, false, true, seconds);
}

Tween anchorPos(GameObject& obj, glm::vec2 p, float seconds) { return anchored(obj, p, true, true, seconds); }

Tween fill(UIImage& image, float amount, float seconds) {
  return floatField(
      image, [](UIImage& i) -> float& { return i.fillAmount; }, amount, seconds);
}

Tween fade(SpriteRenderer& sprite, float a, float seconds) {
  return floatField(
      sprite, [](SpriteRenderer& r) -> float& { return r.color.a; }, a, seconds);
}

Tween fade(UIImage& image, float a, float seconds) {
  return floatField(
      image, [](UIImage& i) -> float& { return i.color.a; }, a, seconds);
}

}  // namespace qv::Tweens
