#pragma once
// Game controllers through SDL's game controller API: every controller that is
// plugged in (at start or later) is opened, and its buttons and left stick
// hold on-screen buttons by key names, beside the keyboard, mouse and touch:
//   d-pad / stick left, right, down  -> "PadLeft", "PadRight", "PadDown"
//   A, B, Start                      -> "PadA", "PadB", "PadStart"
// The stick's three directions are held under names of their own, so letting go
// of the stick never lets go of a d-pad direction that is still held.
#include <SDL.h>

#include <map>
#include <string>

namespace qv {
class Engine;
class PointerRouter;
}  // namespace qv

namespace qv::sdl {

class GamepadInput {
 public:
  /// Stick deflection that presses a direction, and the lower one that lets go.
  static constexpr int kPressAt = 16000, kReleaseAt = 12000;

  GamepadInput() = default;
  ~GamepadInput();
  GamepadInput(const GamepadInput&) = delete;
  GamepadInput& operator=(const GamepadInput&) = delete;

  /// Handles controller events; false for every other event.
  bool handle(Engine& e, PointerRouter& router, const SDL_Event& ev);
  /// Key name a controller button holds, or "" for buttons the game does not use.
  static std::string keyFor(Uint8 button);
  size_t connected() const { return pads_.size(); }

 private:
  void axis(Engine& e, PointerRouter& router, SDL_JoystickID pad, Uint8 axis, Sint16 value);
  void hold(Engine& e, PointerRouter& router, const std::string& key, bool& held, bool on);
  struct Stick {
    bool left = false, right = false, down = false;
  };
  std::map<SDL_JoystickID, SDL_GameController*> pads_;
  std::map<SDL_JoystickID, Stick> sticks_;
};

}  // namespace qv::sdl
