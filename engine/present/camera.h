#pragma once
// Orthographic camera and the screen it draws to. The screen size is set by the
// window (or by tests and the headless runner); the camera converts between
// screen pixels and world units.
#include <glm/glm.hpp>

#include "engine/core/component.h"

namespace qv {

class Screen {
 public:
  static int width();
  static int height();
  static void setSize(int w, int h);
  /// Allowed orientations; the game asks for landscape only.
  static void allowOrientations(bool landscapeLeft, bool landscapeRight, bool portrait,
                                bool portraitUpsideDown);
  static bool portraitAllowed();
  static bool landscapeAllowed();
  /// Fullscreen wanted (game code sets it) or in force (the window reports it);
  /// the window follows a change at the end of the frame.
  static bool fullscreen();
  static void setFullscreen(bool on);
};

class Camera : public Component {
 public:
  /// Half the view's height in world units.
  float orthographicSize = 5.0f;
  glm::vec4 backgroundColor{0.1f, 0.1f, 0.12f, 1.0f};

  static Camera* main();

  float aspect() const;
  /// Screen pixels (origin top-left, y down) to world units.
  glm::vec3 screenToWorld(glm::vec2 screen) const;
  glm::vec2 worldToScreen(glm::vec3 world) const;
  /// Half extents of the view in world units.
  glm::vec2 halfExtents() const;

  void onEnable() override;
  void onDisable() override;
};

}  // namespace qv
