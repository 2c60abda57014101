#include <SDL.h>
#include <emscripten.h>

#include <cstring>

#include "engine/sdl/text_entry.h"

namespace qv::sdl {
namespace {

bool on = false;

// The page (page.js) owns the input element; without one (tests) nothing shows.
// The body is JavaScript, kept out of the C++ formatter.
// clang-format off
EM_JS(void, showTextInput, (int show), {
  if (Module.quiverTextEntry) Module.quiverTextEntry(show != 0);
});
// clang-format on

void pushKey(SDL_Keycode key) {
  SDL_Event ev{};
  ev.type = SDL_KEYDOWN;
  ev.key.state = SDL_PRESSED;
  ev.key.keysym.sym = key;
  ev.key.keysym.scancode = SDL_GetScancodeFromKey(key);
  SDL_PushEvent(&ev);
  ev.type = SDL_KEYUP;
  ev.key.state = SDL_RELEASED;
  SDL_PushEvent(&ev);
}

}  // namespace

void setTextEntry(bool show) {
  on = show;
  if (show)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
  showTextInput(show);
}

bool textEntryOn() { return on; }

}  // namespace qv::sdl

// Called by the page's input element: typed text, or 1 backspace, 2 enter, 3 escape.
extern "C" EMSCRIPTEN_KEEPALIVE void quiver_text_typed(const char* text) {  // NOLINT: a C name for JavaScript
  SDL_Event ev{};
  ev.type = SDL_TEXTINPUT;
  std::strncpy(ev.text.text, text, sizeof ev.text.text - 1);
  SDL_PushEvent(&ev);
}

extern "C" EMSCRIPTEN_KEEPALIVE void quiver_text_key(int key) {  // NOLINT: a C name for JavaScript
  if (key == 1) qv::sdl::pushKey(SDLK_BACKSPACE);
  if (key == 2) qv::sdl::pushKey(SDLK_RETURN);
  if (key == 3) qv::sdl::pushKey(SDLK_ESCAPE);
}
