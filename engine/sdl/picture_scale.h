#pragma once
// Shrinks a decoded picture once, at load, to the resolution it is drawn at:
// an area average over premultiplied colour, so soft edges keep their colour
// and no transparent black bleeds in.
#include <SDL.h>

namespace qv::sdl {

/// A new RGBA surface of w x h (each at most the source's and at least 1), or
/// nullptr if SDL cannot allocate it. The source is left as it is.
SDL_Surface* shrinkPicture(SDL_Surface* src, int w, int h);

}  // namespace qv::sdl
