#include <emscripten.h>

#include <memory>

#include "engine/platform/target.h"

namespace qv::target {
namespace {

// The page's one frame loop; it owns the frame function until that says stop.
std::unique_ptr<std::function<bool()>>& running() {
  static std::unique_ptr<std::function<bool()>> f;
  return f;
}

void animationFrame() {
  if ((*running())()) return;
  emscripten_cancel_main_loop();
  running().reset();  // the frame has returned: nothing of it is still on the stack
}

}  // namespace

bool workerThreads() { return false; }
bool displayPacesFrames() { return true; }

void runFrames(std::function<bool()> frame) {
  running() = std::make_unique<std::function<bool()>>(std::move(frame));
  // 0 frames a second: the browser's animation frames, paced by the display.
  emscripten_set_main_loop(animationFrame, 0, 0);
}

}  // namespace qv::target
