#include "game/scenes/run_buttons.h"

#include "engine/present/sprite_renderer.h"
#include "engine/ui/rect_transform.h"
#include "game/run/run_names.h"
#include "game/skills/skill_names.h"
#include "game/skills/touch_field.h"

using namespace qv;

namespace scenes {

const FourButtonNames kCharaButtonNames{object::LeftButton, object::RightButton, object::JumpButton,
                                        object::DownButton};
const FourButtonNames kBallButtonNames{object::BallLeftButton, object::BallRightButton,
                                       object::BallJumpButton, object::BallDownButton};

namespace {
GameObject& stretched(GameObject& parent, const char* name) {
  GameObject& o = parent.createChild(name);
  auto& rect = o.addComponent<RectTransform>();
  rect.anchorMin = {0, 0};
  rect.anchorMax = {1, 1};
  rect.sizeDelta = {0, 0};
  return o;
}

// An on-screen button placed by anchors on the canvas (reference pixels, y up),
// held by the listed keys as well as by fingers and the mouse.
GameObject& button(GameObject& parent, const char* name, const char* sprite, glm::vec2 anchor, glm::vec2 at,
                   float size, std::vector<std::string> keys) {
  GameObject& b = parent.createChild(name);
  auto& rect = b.addComponent<RectTransform>();
  rect.setAnchors(anchor);
  rect.anchoredPosition = at;
  rect.sizeDelta = {size, size};
  auto& ui = b.addComponent<UIButton>();
  ui.keys = std::move(keys);
  auto& r = b.addComponent<SpriteRenderer>();
  r.sprite = sprite;
  return b;
}
}  // namespace

GameObject& buttonGroup(GameObject& canvas, const char* name) { return stretched(canvas, name); }

FourButtons fourButtons(GameObject& group, const FourButtonNames& n) {
  // Move on the left, jump and down on the right. The buttons stay below the
  // floor's top, so they never hide the character, not even in the corners.
  const float size = 170;  // reference pixels (the art is 200 x 200)
  const float y = 110;     // top edge 195 above the screen's bottom; the floor's top is 220
  const glm::vec2 bottomLeft{0, 0}, bottomRight{1, 0};
  // A controller's d-pad and left stick hold the same buttons (A jumps, B or down slides).
  FourButtons b;
  b.left =
      &button(group, n.left, "btn_left", bottomLeft, {120, y}, size, {"Left", "A", "PadLeft", "StickLeft"});
  b.right = &button(group, n.right, "btn_right", bottomLeft, {330, y}, size,
                    {"Right", "D", "PadRight", "StickRight"});
  b.down = &button(group, n.down, "btn_down", bottomRight, {-330, y}, size,
                   {"Down", "S", "PadDown", "StickDown", "PadB"});
  b.jump = &button(group, n.jump, "btn_jump", bottomRight, {-120, y}, size, {"Space", "Up", "W", "PadA"});
  return b;
}

GameObject& addTouchField(GameObject& canvas) {
  GameObject& area = stretched(canvas, object::TouchField);
  auto& field = area.addComponent<TouchField>();
  auto& b = area.addComponent<UIButton>();
  Ref<TouchField> ref(field);
  b.onPress.push_back([ref] {
    if (auto* f = ref.get()) f->touch();
  });
  return area;
}

}  // namespace scenes
