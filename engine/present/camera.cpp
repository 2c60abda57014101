/*
 * Holds the screen's size, orientation and fullscreen state, and a list of enabled cameras from
 * which the main one is chosen. Cameras enter the list in onEnable and leave it in onDisable, so
 * its order is the order of enabling. The two conversions between pixels and world units undo each
 * other and both depend on the current screen size, the camera's half extents and its position and
 * rotation.
 */
#include "engine/present/camera.h"

#include <cmath>
#include <glm/gtc/matrix_transform.hpp>
#include <vector>

#include "engine/core/game_object.h"

namespace qv {
namespace {
struct ScreenState {
  int w = 1920, h = 1080;
  bool landL = true, landR = true, port = true, portUD = true;
  bool fullscreen = false;
};
ScreenState& screen() {
  static ScreenState s;
  return s;
}
std::vector<Camera*>& cameras() {
  static std::vector<Camera*> c;
  return c;
}
}  // namespace

bool Screen::fullscreen() { return screen().fullscreen; }
void Screen::setFullscreen(bool on) { screen().fullscreen = on; }
int Screen::width() { return screen().w; }
int Screen::height() { return screen().h; }
void Screen::setSize(int w, int h) {
  // A floor of one pixel keeps aspect() and screenToWorld() from dividing by zero.
  screen().w = w > 0 ? w : 1;
  screen().h = h > 0 ? h : 1;
}
void Screen::allowOrientations(bool landscapeLeft, bool landscapeRight, bool portrait,
                               bool portraitUpsideDown) {
  auto& s = screen();
  s.landL = landscapeLeft;
  s.landR = landscapeRight;
  s.port = portrait;
  s.portUD = portraitUpsideDown;
}
bool Screen::portraitAllowed() { return screen().port || screen().portUD; }
bool Screen::landscapeAllowed() { return screen().landL || screen().landR; }

Camera* Camera::main() {
  // The first enabled camera tagged "MainCamera", else the first enabled one.
  for (Camera* c : cameras()) {
    if (c->gameObject().compareTag("MainCamera")) return c;
  }
  return cameras().empty() ? nullptr : cameras().front();
}

// A camera that is disabled and enabled again goes to the back, which can change what main()
// returns.
void Camera::onEnable() { cameras().push_back(this); }
void Camera::onDisable() { std::erase(cameras(), this); }

float Camera::aspect() const { return static_cast<float>(Screen::width()) / Screen::height(); }

// At 1920 x 1080 and size 5 this is about 8.89 by 5.
glm::vec2 Camera::halfExtents() const { return {orthographicSize * aspect(), orthographicSize}; }

glm::vec3 Camera::screenToWorld(glm::vec2 p) const {
  const glm::vec2 half = halfExtents();
  // Maps pixels to -1..1 across the view, with y flipped because screen y runs down. At 1920 x
  // 1080 the top right corner (1920, 0) becomes (1, 1).
  const float nx = p.x / Screen::width() * 2.0f - 1.0f;
  const float ny = 1.0f - p.y / Screen::height() * 2.0f;
  glm::vec3 local(nx * half.x, ny * half.y, 0.0f);
  const float r = glm::radians(transform().rotation());
  // Rotation is applied around the view's centre, so it has to come before the camera position is
  // added.
  const glm::vec3 rotated(local.x * std::cos(r) - local.y * std::sin(r),
                          local.x * std::sin(r) + local.y * std::cos(r), 0.0f);
  const glm::vec3 c = transform().position();
  return {c.x + rotated.x, c.y + rotated.y, 0.0f};
}

glm::vec2 Camera::worldToScreen(glm::vec3 w) const {
  const glm::vec3 c = transform().position();
  // The reverse order of screenToWorld: subtract the position first, then rotate by the negative
  // angle.
  const float r = -glm::radians(transform().rotation());
  const float dx = w.x - c.x, dy = w.y - c.y;
  const float lx = dx * std::cos(r) - dy * std::sin(r);
  const float ly = dx * std::sin(r) + dy * std::cos(r);
  const glm::vec2 half = halfExtents();
  // With no rotation, size 5 and height 1080, a point 2.5 units above the camera lands at y = (1 -
  // 0.5) * 0.5 * 1080 = 270.
  return {(lx / half.x + 1.0f) * 0.5f * Screen::width(), (1.0f - ly / half.y) * 0.5f * Screen::height()};
}

}  // namespace qv
