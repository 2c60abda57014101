/*
 * Opens a renderer by trying one named driver first and letting SDL choose when that driver is
 * absent or does not open; both attempts get the same flags.
 */
#include "engine/sdl/renderer_choice.h"

#include <cstring>
#include <string>

#include "engine/core/log.h"

namespace qv::sdl {
namespace {

int preferredDriverIndex() {
  const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
  // An empty hint counts as unset. Returning -1 makes the caller skip its first attempt, so SDL
  // applies the named driver itself.
  if (named && *named) return -1;
  for (int i = 0; i < SDL_GetNumRenderDrivers(); ++i) {
    SDL_RendererInfo info;
    if (SDL_GetRenderDriverInfo(i, &info) == 0 && std::strcmp(info.name, kPreferredRenderDriver) == 0)
      return i;
  }
  return -1;
}

}  // namespace

SDL_Renderer* createAcceleratedRenderer(SDL_Window* window, Uint32 flags) {
  if (const int preferred = preferredDriverIndex(); preferred >= 0) {
    if (SDL_Renderer* r = SDL_CreateRenderer(window, preferred, flags)) return r;
    Log::write(std::string("renderer: ") + kPreferredRenderDriver + " did not open (" + SDL_GetError() +
               "), trying the other drivers");
  }
  return SDL_CreateRenderer(window, -1, flags);
}

}  // namespace qv::sdl
