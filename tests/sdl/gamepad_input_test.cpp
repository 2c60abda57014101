// Controllers through SDL's own virtual controller: plugged in while the game
// runs, its buttons and stick hold the run's on-screen buttons, and unplugging
// it lets go of everything it held. No hardware or display needed.
#include "engine/sdl/gamepad_input.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/ui/pointer_router.h"
#include "engine/ui/ui_button.h"

using namespace qv;

namespace {

class GamepadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Log::setEcho(false);
    SDL_SetHint(SDL_HINT_JOYSTICK_ALLOW_BACKGROUND_EVENTS, "1");
    ASSERT_EQ(SDL_Init(SDL_INIT_GAMECONTROLLER | SDL_INIT_EVENTS), 0) << SDL_GetError();
    for (const char* name : {"Left", "Right", "Jump", "Down", "Pause"}) {
      GameObject& o = engine.spawn(name, [](GameObject& g) { g.addComponent<UIButton>(); });
      buttons[name] = o.getComponent<UIButton>();
    }
    buttons["Left"]->keys = {"PadLeft", "StickLeft"};
    buttons["Right"]->keys = {"PadRight", "StickRight"};
    buttons["Jump"]->keys = {"PadA"};
    buttons["Down"]->keys = {"PadDown", "StickDown", "PadB"};
    buttons["Pause"]->keys = {"PadStart"};
    buttons["Jump"]->onRelease.push_back([this] { ++jumps; });
  }
  void TearDown() override {
    if (device >= 0) SDL_JoystickDetachVirtual(device);
    pump();
    SDL_Quit();
  }
  // Plugs in a standard controller: SDL gives a virtual one of this type a full mapping.
  void plugIn() {
    SDL_VirtualJoystickDesc d{};
    d.version = SDL_VIRTUAL_JOYSTICK_DESC_VERSION;
    d.type = SDL_JOYSTICK_TYPE_GAMECONTROLLER;
    d.naxes = SDL_CONTROLLER_AXIS_MAX;
    d.nbuttons = SDL_CONTROLLER_BUTTON_MAX;
    d.name = "Test Pad";
    device = SDL_JoystickAttachVirtualEx(&d);
    ASSERT_GE(device, 0) << SDL_GetError();
    pump();
    ASSERT_EQ(pads.connected(), 1u);
    joy = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joy, nullptr);
  }
  void pump() {
    SDL_JoystickUpdate();
    SDL_Event ev;
    while (SDL_PollEvent(&ev)) pads.handle(engine, router, ev);
  }
  void button(SDL_GameControllerButton b, bool down) {
    SDL_JoystickSetVirtualButton(joy, b, down ? 1 : 0);
    pump();
  }
  void stick(SDL_GameControllerAxis a, int v) {
    SDL_JoystickSetVirtualAxis(joy, a, static_cast<Sint16>(v));
    pump();
  }

  Engine engine{1};
  PointerRouter router;
  sdl::GamepadInput pads;
  std::map<std::string, UIButton*> buttons;
  int device = -1;
  SDL_Joystick* joy = nullptr;
  int jumps = 0;
};

}  // namespace

TEST_F(GamepadTest, ButtonsAndStickHoldTheRunButtons) {
  plugIn();
  const struct {
    SDL_GameControllerButton pad;
    const char* held;
  } cases[] = {{SDL_CONTROLLER_BUTTON_DPAD_LEFT, "Left"}, {SDL_CONTROLLER_BUTTON_DPAD_RIGHT, "Right"},
               {SDL_CONTROLLER_BUTTON_DPAD_DOWN, "Down"}, {SDL_CONTROLLER_BUTTON_B, "Down"},
               {SDL_CONTROLLER_BUTTON_A, "Jump"},         {SDL_CONTROLLER_BUTTON_START, "Pause"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.held);
    button(c.pad, true);
    EXPECT_TRUE(buttons[c.held]->isPressed());
    button(c.pad, false);
    EXPECT_FALSE(buttons[c.held]->isPressed());
  }
  EXPECT_EQ(jumps, 1);  // A jumps when it is let go

  // The stick presses past half way and lets go only well back towards the middle.
  stick(SDL_CONTROLLER_AXIS_LEFTX, 20000);
  EXPECT_TRUE(buttons["Right"]->isPressed());
  stick(SDL_CONTROLLER_AXIS_LEFTX, 14000);
  EXPECT_TRUE(buttons["Right"]->isPressed());
  stick(SDL_CONTROLLER_AXIS_LEFTX, 5000);
  EXPECT_FALSE(buttons["Right"]->isPressed());
  stick(SDL_CONTROLLER_AXIS_LEFTX, -30000);
  EXPECT_TRUE(buttons["Left"]->isPressed());
  stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_FALSE(buttons["Left"]->isPressed());
  stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);  // down
  EXPECT_TRUE(buttons["Down"]->isPressed());
  stick(SDL_CONTROLLER_AXIS_LEFTY, 0);

  // The d-pad and the stick hold right together; letting go of one keeps it held.
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, true);
  stick(SDL_CONTROLLER_AXIS_LEFTX, 30000);
  stick(SDL_CONTROLLER_AXIS_LEFTX, 0);
  EXPECT_TRUE(buttons["Right"]->isPressed());
  button(SDL_CONTROLLER_BUTTON_DPAD_RIGHT, false);
  EXPECT_FALSE(buttons["Right"]->isPressed());
}

TEST_F(GamepadTest, UnpluggingLetsGoOfWhatThePadHeldAndAPadCanComeBack) {
  plugIn();
  button(SDL_CONTROLLER_BUTTON_DPAD_LEFT, true);
  stick(SDL_CONTROLLER_AXIS_LEFTY, 30000);
  ASSERT_TRUE(buttons["Left"]->isPressed());
  ASSERT_TRUE(buttons["Down"]->isPressed());
  SDL_JoystickDetachVirtual(device);
  device = -1;
  pump();
  EXPECT_EQ(pads.connected(), 0u);
  EXPECT_FALSE(buttons["Left"]->isPressed());
  EXPECT_FALSE(buttons["Down"]->isPressed());
  EXPECT_EQ(jumps, 0);

  plugIn();  // hot-plug again
  button(SDL_CONTROLLER_BUTTON_A, true);
  button(SDL_CONTROLLER_BUTTON_A, false);
  EXPECT_EQ(jumps, 1);
}
