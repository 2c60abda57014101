#pragma once
// What differs between the targets the engine runs on: the desktop and a
// browser page. Each target has its own implementation file (target_desktop.cpp,
// target_web.cpp); the rest of the code asks here instead of branching itself.
#include <functional>

namespace qv::target {

/// Whether work may run on threads of its own (a page without shared memory has none).
bool workerThreads();

/// Whether the display calls each frame (a page's animation frames), so the frame
/// loop must neither wait for vsync itself nor sleep.
bool displayPacesFrames();

/// Calls `frame` once per display frame until it returns false. The desktop loops
/// here. A page cannot block: this returns at once and the page's animation frames
/// call `frame`, so whatever it reaches must be owned by it, not by the caller.
void runFrames(std::function<bool()> frame);

}  // namespace qv::target
