#pragma once
// A pressable interface element. Pointer, touch and keyboard input all arrive
// as press / release; a release while still pressed is also a tap.
#include <functional>
#include <glm/glm.hpp>
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/ui/pointer_target.h"

namespace qv {

class GameObject;

class UIButton : public Component {
 public:
  using Handler = std::function<void()>;
  bool interactable = true;
  /// Drawn dimmed while not interactable (off for buttons that are only parked,
  /// such as icons on a page out of view).
  bool showsDisabled = true;
  /// The nearest button at `o` or above it is not interactable and says so.
  static bool drawnDisabled(const GameObject& o);
  std::vector<Handler> onPress;
  std::vector<Handler> onRelease;
  std::vector<Handler> onClick;  // tap: press then release on the button
  /// Keyboard keys that hold this button like a finger, by key name ("Right", "D", "Space").
  std::vector<std::string> keys;
  std::vector<Handler> onPointerEnter;  // a pointer moved onto the button
  std::vector<Handler> onPointerExit;   // ... and off it again
  /// A pointer is over the button (mouse hover or a finger resting on it).
  bool isHovered() const { return hovered_; }
  /// Called by the pointer routing; a change fires onPointerEnter / onPointerExit.
  void setHovered(bool on);

  /// Ignored unless the button is interactable and its object active.
  void press();
  /// Releases a held press; fires onRelease, then onClick unless cancelled.
  void release(bool cancelled = false);
  /// Press and release in one go (scripted taps, keyboard activation).
  void tap();
  bool isPressed() const { return pressed_; }
  /// Where the pointer that pressed last came down (screen pixels, origin
  /// top-left); set by the pointer routing just before press().
  glm::vec2 pressedAt() const { return pressedAt_; }
  void setPressedAt(glm::vec2 screen) { pressedAt_ = screen; }

  void onDisable() override;

 private:
  bool pressed_ = false;
  bool hovered_ = false;
  glm::vec2 pressedAt_{0.0f};

 private:
  PointerTargetMark pointerTarget_;  // made and ended with it: the pointer router notices
};

}  // namespace qv
