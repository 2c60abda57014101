#pragma once
// Which of SDL's accelerated render drivers the window asks for first.
#include <SDL.h>

namespace qv::sdl {

/// The driver tried first: "opengles2", what phones draw with. On Mesa it also
/// compiles each shader program when first drawn with, where SDL's desktop
/// "opengl" driver compiles all of them while it opens. A driver the player
/// names in SDL_RENDER_DRIVER is left to SDL.
constexpr const char* kPreferredRenderDriver = "opengles2";

/// An accelerated renderer: the preferred driver, then SDL's own order. Null
/// (with SDL_GetError) when none opens. Logs the driver it fell back from.
SDL_Renderer* createAcceleratedRenderer(SDL_Window* window, Uint32 flags);

}  // namespace qv::sdl
