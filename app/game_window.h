#pragma once
// The game in a window: interactive play, or a fixed-step run that saves its
// last frame as a PNG (--screenshot).
#include <cstdint>
#include <string>

namespace app {

struct WindowRunOptions {
  std::string scene;           // empty: the game's first scene
  double seconds = 0;          // run time; 0 plays until the window closes
  double timeLapse = 1;        // > 1: the clock runs this many times faster (tests of long sessions)
  std::string screenshotPath;  // non-empty: hidden window, fixed step, save the last frame
  std::string inputPath;       // scripted presses, as for headless runs
  uint64_t seed = 1;
  std::string assetDir;  // empty: the build tree's assets folder
  int width = 1280, height = 720;
  bool sizeGiven = false;  // --size given: it wins over the remembered size
  std::string recordPath;  // non-empty: write the session as a replay file here
  std::string replayPath;  // non-empty: play this replay file instead of the player's input
  bool bot = false;        // the autoplayer plays (an attract mode in the window)
};

/// The asset folder compiled in at build time (the build tree's assets/).
std::string defaultAssetDir();

/// Returns the process exit code; on failure `error` holds one line.
int runGameWindow(const WindowRunOptions& opt, std::string& error);

}  // namespace app
