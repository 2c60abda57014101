#pragma once
// Work that other threads (the HTTP worker, an advertising provider) hand back
// to the game: it runs on the main thread at the start of the next frame,
// before input, so game code never sees a callback mid-frame or off-thread.
#include <functional>

namespace qv {

class MainThread {
 public:
  /// Any thread. Runs `fn` on the main thread at the next frame boundary.
  static void post(std::function<void()> fn);
  /// Main thread (the frame loop). Runs what was posted so far; returns how many.
  static int runPending();
  /// Drops everything not yet run (tests that reset between cases).
  static void clear();
};

}  // namespace qv
