#pragma once
// Text entry for the focused text field. On the desktop it is SDL's text input
// (with the system's input method). A phone shows no keyboard for a canvas, so
// a page puts an HTML input over it; what is typed there arrives as the same SDL
// text and key events.
namespace qv::sdl {

void setTextEntry(bool on);
bool textEntryOn();

}  // namespace qv::sdl
