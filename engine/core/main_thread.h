#pragma once
// Work handed to the main thread. Services whose answers arrive on their own
// time (advertising, the backend) post their callbacks here from any thread;
// the engine runs them at the start of its next frame, between frames, so game
// code they call never races the frame loop.
#include <functional>

namespace qv {

class MainThread {
 public:
  /// Safe from any thread. Runs `fn` at the start of the next frame.
  static void post(std::function<void()> fn);
  /// Runs everything posted so far, in order (the engine calls this each frame;
  /// work posted while draining waits for the next frame).
  static void drain();
  /// Drops everything not yet run (a fresh session in tests).
  static void clear();
};

}  // namespace qv
