/*
 * Turns a press into a world point on the z = 0 plane and raises isTouch; without a main camera
 * both fields keep their values.
 */
#include "game/skills/touch_field.h"

#include "engine/core/game_object.h"
#include "engine/present/camera.h"
#include "engine/ui/ui_button.h"

void TouchField::touch() {
  const auto* b = gameObject().getComponent<qv::UIButton>();
  touchAt(b ? b->pressedAt() : glm::vec2(0));
}

void TouchField::touchAt(glm::vec2 screen) {
  const qv::Camera* cam = qv::Camera::main();
  if (!cam) return;
  const glm::vec3 w = cam->screenToWorld(screen);
  WorldPosition = {w.x, w.y, 0.0f};
  isTouch = true;
}
