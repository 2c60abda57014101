/*
 * Builds interface objects by layering: a rectangle gains an image, the image gains a button, and
 * the button gains a caption child. Dialog parts are placed by fractions of the panel art's 900 x
 * 600 size, so heading, body and button row follow any panel size. The builders keep no state;
 * each returns the new object or component so the caller can go on adjusting it.
 */
#include "game/scenes/ui_build.h"

#include <algorithm>

#include "engine/core/scene.h"
#include "engine/ui/ui_element.h"

using namespace qv;

namespace scenes::ui {

GameObject& canvas(Scene& scene, const std::string& name, int sortingOrder) {
  GameObject& c = scene.create(name);
  auto& canvas = c.addComponent<Canvas>();
  canvas.sortingOrder = sortingOrder;
  canvas.fitInside = true;  // any aspect: no button or plate is cut at the edges
  return c;
}

GameObject& rect(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                 glm::vec2 size) {
  return anchoredElement(parent, name, anchor, pos, size);
}

UIImage& image(GameObject& parent, const std::string& name, const std::string& sprite, glm::vec2 anchor,
               glm::vec2 pos, glm::vec2 size) {
  auto& img = rect(parent, name, anchor, pos, size).addComponent<UIImage>();
  img.sprite = sprite;
  return img;
}

UIText& label(GameObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
              glm::vec2 pos, float fontSize, glm::vec2 size) {
  return anchoredText(parent, name, text, anchor, pos, size, fontSize);
}

UIButton& button(GameObject& parent, const std::string& name, const std::string& sprite,
                 const std::string& caption, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                 std::function<void()> onClick, float fontSize) {
  UIImage& img = image(parent, name, sprite, anchor, pos, size);
  GameObject& o = img.gameObject();
  auto& b = o.addComponent<UIButton>();
  // An empty handler is left out of the list, since calling an empty std::function throws. Callers
  // may pass nullptr and add their own handler afterwards, as the shop frames do.
  if (onClick) b.onClick.push_back(std::move(onClick));
  if (!caption.empty()) label(o, name + "Label", caption, kCentre, {0, 0}, fontSize, size);
  return b;
}

GameObject& modalShade(GameObject& parent, const std::string& name, glm::vec4 color) {
  GameObject& shade = rect(parent, name, kCentre, {0, 0}, {0, 0});
  // Anchors at opposite corners with a zero size make the shade follow the parent's full
  // rectangle.
  auto& r = *shade.getComponent<RectTransform>();
  r.anchorMin = {0, 0};
  r.anchorMax = {1, 1};
  auto& img = shade.addComponent<UIImage>();
  img.sprite = "solid";  // plain white, tinted
  img.color = color;
  // This button has no handler; it is there to take the touches that would otherwise reach what
  // lies below.
  shade.addComponent<UIButton>();
  return shade;
}

UIText& panelHeading(GameObject& panel, const std::string& name, const std::string& text, glm::vec2 panelSize,
                     float fontSize) {
  // The band's middle is 55 of 600 units down, scaled by height: a panel 760 high gives about
  // 69.7. With font size 56 the label is 89.6 high, so its top edge goes about 24.9 below the
  // panel's top.
  const float bandMiddle = panelSize.y * 55.0f / 600.0f;
  const float height = fontSize * 1.6f;
  return label(panel, name, text, kTop, {0, -(bandMiddle - height / 2)}, fontSize,
               {panelSize.x - 240, height});
}

// The "panel" art, 900 x 600, stretches to the panel's size: its dashed frame
// runs from 34 to 858 across and 138 to 552 down.
PanelBody panelBody(glm::vec2 size) {
  // The art is measured from its top left, the result from the panel's centre with y up, hence 0.5
  // is subtracted across and subtracted from down. At 900 x 600 this gives left -400, right 392,
  // top 146, bottom -236.
  constexpr float kMargin = 16;
  return {size.x * (34.0f / 900 - 0.5f) + kMargin, size.x * (858.0f / 900 - 0.5f) - kMargin,
          size.y * (0.5f - 138.0f / 600) - kMargin, size.y * (0.5f - 552.0f / 600) + kMargin};
}

GameObject& dialog(GameObject& parent, const std::string& name, const std::string& heading, glm::vec2 size,
                   glm::vec2 at) {
  GameObject& p = image(parent, name, "panel", kCentre, at, size).gameObject();
  if (!heading.empty()) panelHeading(p, name + "Heading", heading, size);
  return p;
}

std::vector<UIButton*> buttonRow(GameObject& panel, glm::vec2 panelSize, const std::vector<RowButton>& row,
                                 float height, float fontSize) {
  constexpr float kGap = 30, kWidest = 380;
  const PanelBody body = panelBody(panelSize);
  const float n = static_cast<float>(row.size());
  // On a 900 x 600 panel the body is 792 wide: three buttons get (792 - 60) / 3 = 244 each, while
  // two would get 381 and are capped at 380.
  const float width = std::min(kWidest, (body.width() - kGap * (n - 1)) / n);
  const float y = body.bottom + height / 2;
  std::vector<UIButton*> out;
  for (size_t i = 0; i < row.size(); ++i) {
    // Offsets run evenly about the panel's centre: three buttons 244 wide stand at -274, 0 and
    // 274.
    const float x = (static_cast<float>(i) - (n - 1) / 2) * (width + kGap);
    out.push_back(&button(panel, row[i].name, "btn_wide", row[i].caption, kCentre, {x, y}, {width, height},
                          row[i].onClick, fontSize));
  }
  return out;
}

}  // namespace scenes::ui
