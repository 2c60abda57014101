/*
 * Switches SDL's own text input on or off and reports its state.
 */
#include <SDL.h>

#include "engine/sdl/text_entry.h"

namespace qv::sdl {

void setTextEntry(bool on) {
  if (on)
    SDL_StartTextInput();
  else
    SDL_StopTextInput();
}

bool textEntryOn() { return SDL_IsTextInputActive(); }

}  // namespace qv::sdl
