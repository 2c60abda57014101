/*
 * Creates a named child, places it with a RectTransform and, for labels, puts a UIText on that
 * same object.
 */
#include "engine/ui/ui_element.h"

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_text.h"

namespace qv {

GameObject& anchoredElement(GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                            glm::vec2 size) {
  GameObject& o = parent.createChild(name);
  auto& rt = o.addComponent<RectTransform>();
  rt.setAnchors(anchor);
  // With anchor {1, 1} and pos {-20, -20}, the element's top-right corner sits 20 reference pixels
  // inside the parent's.
  rt.pivot = anchor;
  rt.anchoredPosition = pos;
  rt.sizeDelta = size;
  return o;
}

UIText& anchoredText(GameObject& parent, const std::string& name, const std::string& words, glm::vec2 anchor,
                     glm::vec2 pos, glm::vec2 size, float fontSize) {
  auto& t = anchoredElement(parent, name, anchor, pos, size).addComponent<UIText>();
  t.text = words;
  t.fontSize = fontSize;
  return t;
}

}  // namespace qv
