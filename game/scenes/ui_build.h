#pragma once
// Small builders for interface objects in scene code: rectangles, images,
// labels and buttons, in reference pixels of a 1920 x 1080 canvas (y up).
#include <functional>
#include <string>
#include <vector>

#include "engine/core/game_object.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace scenes::ui {

/// Text colour on the light panels (the default white reads on plates and buttons).
inline constexpr glm::vec4 kInk{0.24f, 0.18f, 0.14f, 1.0f};

/// Keys that close a dialog: Escape, and a controller's B.
inline const std::vector<std::string> kCloseKeys{"Escape", "PadB"};

/// The dimming behind a dialog on the title screen.
inline constexpr glm::vec4 kShade{0.05f, 0.06f, 0.12f, 0.45f};

/// Anchor points in the parent's rectangle.
inline constexpr glm::vec2 kCentre{0.5f, 0.5f}, kTop{0.5f, 1.0f}, kBottom{0.5f, 0.0f};
inline constexpr glm::vec2 kTopLeft{0.0f, 1.0f}, kTopRight{1.0f, 1.0f};
inline constexpr glm::vec2 kBottomLeft{0.0f, 0.0f}, kBottomRight{1.0f, 0.0f};

qv::GameObject& canvas(qv::Scene& scene, const std::string& name, int sortingOrder = 0);
qv::GameObject& rect(qv::GameObject& parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos,
                     glm::vec2 size);
qv::UIImage& image(qv::GameObject& parent, const std::string& name, const std::string& sprite,
                   glm::vec2 anchor, glm::vec2 pos, glm::vec2 size);
qv::UIText& label(qv::GameObject& parent, const std::string& name, const std::string& text, glm::vec2 anchor,
                  glm::vec2 pos, float fontSize, glm::vec2 size = {600, 80});
/// A button with a sprite and an optional centred caption; `onClick` fires on a tap.
qv::UIButton& button(qv::GameObject& parent, const std::string& name, const std::string& sprite,
                     const std::string& caption, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
                     std::function<void()> onClick, float fontSize = 44);

/// A shade over the whole of `parent` that also catches every touch, so nothing
/// under an open dialog can be pressed; the dialog goes inside it.
qv::GameObject& modalShade(qv::GameObject& parent, const std::string& name, glm::vec4 color);

/// A panel's heading, centred in the header band of the "panel" art (the band
/// takes the top 6 to 104 of its 600 units, whatever the panel's height).
qv::UIText& panelHeading(qv::GameObject& panel, const std::string& name, const std::string& text,
                         glm::vec2 panelSize, float fontSize = 56);

/// The dialog style, shared by every panel on the "panel" art at any size: the
/// heading in the header band, content inside the dashed frame (with a margin),
/// and a row of buttons along the frame's bottom.
struct PanelBody {
  float left, right, top, bottom;  // reference pixels from the panel's centre, y up
  float width() const { return right - left; }
  float height() const { return top - bottom; }
};
/// Inside the dashed frame of a panel of `size`, less a margin all round.
PanelBody panelBody(glm::vec2 size);
/// A panel of `size` with its heading, centred on `at` in `parent`.
qv::GameObject& dialog(qv::GameObject& parent, const std::string& name, const std::string& heading,
                       glm::vec2 size, glm::vec2 at = {0, 0});
struct RowButton {
  std::string name, caption;
  std::function<void()> onClick;
};
/// Buttons side by side along the bottom of the panel's body, equal in size and
/// centred; they narrow to share the body's width.
std::vector<qv::UIButton*> buttonRow(qv::GameObject& panel, glm::vec2 panelSize,
                                     const std::vector<RowButton>& row, float height = 110,
                                     float fontSize = 40);

/// Binds a tap to a member of a behaviour through a weak handle.
template <class T>
std::function<void()> call(T& target, void (T::*fn)()) {
  qv::Ref<T> ref(target);
  return [ref, fn] {
    if (T* t = ref.get()) (t->*fn)();
  };
}

}  // namespace scenes::ui
