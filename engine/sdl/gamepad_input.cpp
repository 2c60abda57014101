/*
 * Turns SDL controller events into key presses and releases on the pointer router. handle opens
 * and closes pads as they come and go, sends buttons straight to the router under the name keyFor
 * gives, and passes stick motion to axis. axis keeps the pressed directions of each pad in
 * sticks_, and hold compares against them so that the router hears only changes of the stick. Both
 * maps are keyed by SDL's joystick instance id.
 */
#include "engine/sdl/gamepad_input.h"

#include "engine/core/log.h"
#include "engine/ui/pointer_router.h"

namespace qv::sdl {

GamepadInput::~GamepadInput() {
  for (auto& [id, pad] : pads_) SDL_GameControllerClose(pad);
}

std::string GamepadInput::keyFor(Uint8 button) {
  switch (button) {
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
      return "PadLeft";
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
      return "PadRight";
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
      return "PadDown";
    case SDL_CONTROLLER_BUTTON_A:
      return "PadA";
    case SDL_CONTROLLER_BUTTON_B:
      return "PadB";
    case SDL_CONTROLLER_BUTTON_START:
      return "PadStart";
    default:
      return "";
  }
}

// `held` is the caller's own flag inside a Stick. One push of the stick brings many motion events,
// and the early return keeps them from repeating the key.
void GamepadInput::hold(Engine& e, PointerRouter& router, const std::string& key, bool& held, bool on) {
  if (held == on) return;
  held = on;
  if (on)
    router.keyDown(e, key);
  else
    router.keyUp(e, key);
}

void GamepadInput::axis(Engine& e, PointerRouter& router, SDL_JoystickID pad, Uint8 axis, Sint16 value) {
  Stick& s = sticks_[pad];
  // Hysteresis: a stick resting near the threshold does not chatter.
  auto next = [](bool held, int v) { return held ? v > kReleaseAt : v > kPressAt; };
  // Both comparisons in `next` are strict: 16001 presses, 13000 then keeps the direction held,
  // 12000 lets it go. The value is negated as an int, so -32768 gives 32768 without overflow.
  if (axis == SDL_CONTROLLER_AXIS_LEFTX) {
    hold(e, router, "StickLeft", s.left, next(s.left, -value));
    hold(e, router, "StickRight", s.right, next(s.right, value));
  } else if (axis == SDL_CONTROLLER_AXIS_LEFTY) {
    // Pushing up has no key; it only lets StickDown go.
    hold(e, router, "StickDown", s.down, next(s.down, value));  // SDL's y grows downwards
  }
}

bool GamepadInput::handle(Engine& e, PointerRouter& router, const SDL_Event& ev) {
  switch (ev.type) {
    case SDL_CONTROLLERDEVICEADDED: {
      // ev.cdevice.which is a device index here, an instance id everywhere else.
      SDL_GameController* pad = SDL_GameControllerOpen(ev.cdevice.which);
      if (!pad) return true;
      const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(pad));
      if (pads_.count(id)) {
        // Opening an open pad again only adds a reference in SDL, so this close drops that one and
        // the pad in pads_ stays usable.
        SDL_GameControllerClose(pad);  // already open (reported at start and as added)
        return true;
      }
      pads_[id] = pad;
      const char* name = SDL_GameControllerName(pad);
      Log::write(std::string("controller connected: ") + (name ? name : "unnamed"));
      return true;
    }
    case SDL_CONTROLLERDEVICEREMOVED: {
      const SDL_JoystickID id = ev.cdevice.which;
      // Whatever the unplugged pad held is let go, as a lifted finger would be.
      Stick& s = sticks_[id];
      hold(e, router, "StickLeft", s.left, false);
      hold(e, router, "StickRight", s.right, false);
      hold(e, router, "StickDown", s.down, false);
      // Erased only after the three releases, since `s` refers into this entry.
      sticks_.erase(id);
      // Buttons have no flags here, so all six names are released whether or not they were down.
      for (Uint8 b : {SDL_CONTROLLER_BUTTON_DPAD_LEFT, SDL_CONTROLLER_BUTTON_DPAD_RIGHT,
                      SDL_CONTROLLER_BUTTON_DPAD_DOWN, SDL_CONTROLLER_BUTTON_A, SDL_CONTROLLER_BUTTON_B,
                      SDL_CONTROLLER_BUTTON_START}) {
        router.keyUp(e, keyFor(b));
      }
      if (auto it = pads_.find(id); it != pads_.end()) {
        SDL_GameControllerClose(it->second);
        pads_.erase(it);
        Log::write("controller disconnected");
      }
      return true;
    }
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP: {
      const std::string key = keyFor(ev.cbutton.button);
      // A button without a key name still counts as handled.
      if (key.empty()) return true;
      if (ev.type == SDL_CONTROLLERBUTTONDOWN)
        router.keyDown(e, key);
      else
        router.keyUp(e, key);
      return true;
    }
    case SDL_CONTROLLERAXISMOTION:
      axis(e, router, ev.caxis.which, ev.caxis.axis, ev.caxis.value);
      return true;
    default:
      return false;
  }
}

}  // namespace qv::sdl
