#pragma once
// Fits an orthographic camera to the screen so the design's width or height
// always fits.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/present/camera.h"

class CameraSize : public qv::Behaviour {
 public:
  enum class BaseType { Both = 0, Width = 1, Height = 2 };

  qv::Ref<qv::Camera> _camera;
  BaseType _baseType = BaseType::Both;
  float _baseWidth = 1280;
  float _baseHeight = 1920;
  float _pixelPerUnit = 100;
  bool _isAlwaysUpdate = false;
  float _currentAspect = 0;

  void awake() override;
  void update() override;
  /// Refits when the screen aspect changed since the last fit.
  void UpdateCamera();

  /// The orthographic size for a screen aspect (height / width).
  static float fitSize(BaseType type, float baseWidth, float baseHeight, float pixelPerUnit, float aspect);
};
