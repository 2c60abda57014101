/*
 * Runs the frames in a plain blocking loop on the caller's thread.
 */
#include "engine/platform/target.h"

namespace qv::target {

bool workerThreads() { return true; }
bool displayPacesFrames() { return false; }

void runFrames(std::function<bool()> frame) {
  while (frame()) {
  }
}

}  // namespace qv::target
