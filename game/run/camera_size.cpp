/*
 * Sets the camera's orthographic size from the screen's height-to-width ratio, on waking and
 * optionally each frame, skipping the work while that ratio is unchanged.
 */
#include "game/run/camera_size.h"

#include <cmath>

#include "engine/core/game_object.h"

float CameraSize::fitSize(BaseType type, float baseWidth, float baseHeight, float pixelPerUnit,
                          float aspect) {
  float size = baseHeight / pixelPerUnit * 0.5f;
  const float baseAspect = baseHeight / baseWidth;
  // With 1280 by 1920 at 100, size starts at 9.6; an aspect of 2 scales it by 2 / 1.5 to 12.8,
  // keeping the half-width at 6.4.
  if (type == BaseType::Width || (type == BaseType::Both && baseAspect <= aspect)) {
    size *= aspect / baseAspect;
  }
  return size;
}

void CameraSize::awake() { UpdateCamera(); }

void CameraSize::update() {
  if (_isAlwaysUpdate) UpdateCamera();
}

void CameraSize::UpdateCamera() {
  const float aspect = static_cast<float>(qv::Screen::height()) / static_cast<float>(qv::Screen::width());
  if (std::fabs(aspect - _currentAspect) < 1e-6f) return;
  _currentAspect = aspect;
  if (!_camera) _camera = gameObject().getComponent<qv::Camera>();
  if (qv::Camera* cam = _camera.get()) {
    cam->orthographicSize = fitSize(_baseType, _baseWidth, _baseHeight, _pixelPerUnit, aspect);
  }
}
