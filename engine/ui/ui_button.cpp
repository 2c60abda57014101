#include "engine/ui/ui_button.h"

#include "engine/core/game_object.h"

namespace qv {

void UIButton::press() {
  if (!interactable || !isActiveAndEnabled() || pressed_) return;
  pressed_ = true;
  for (auto h : onPress) h();  // copy: a handler may rebind the list
}

void UIButton::release(bool cancelled) {
  if (!pressed_) return;
  pressed_ = false;
  for (auto h : onRelease) h();
  if (!cancelled && interactable) {
    for (auto h : onClick) h();
  }
}

void UIButton::setHovered(bool on) {
  if (hovered_ == on) return;
  hovered_ = on;
  for (auto h : on ? onPointerEnter : onPointerExit) h();
}

void UIButton::tap() {
  press();
  release();
}

void UIButton::onDisable() {
  // A button that disappears under a finger lets go without a tap.
  if (pressed_) release(true);
}

bool UIButton::drawnDisabled(const GameObject& o) {
  for (const GameObject* p = &o; p; p = p->parentObject()) {
    if (auto* b = p->getComponent<UIButton>()) return !b->interactable && b->showsDisabled;
  }
  return false;
}

}  // namespace qv
