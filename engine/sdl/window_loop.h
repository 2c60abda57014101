#pragma once
// The windowed frame loop: opens the window, renderer, fonts and sound, then
// runs engine.frame() with input from SDL, draws the world and the interface,
// and presents on vsync. Game-agnostic: the caller registers and loads scenes.
#include <climits>
#include <functional>
#include <string>

#include "engine/ui/input_record.h"

namespace qv {
class Engine;
}

namespace qv::sdl {

/// Which SDL renderer draws. Auto: software with exact pixels for screenshot
/// runs, otherwise accelerated (falling back to software with a log line).
enum class RendererChoice { Auto, Accelerated, Software };

/// Where a windowed (not fullscreen) window stood, to open it there next time.
struct WindowPlacement {
  int x = INT_MIN, y = INT_MIN;  // INT_MIN: centred
  int width = 1280, height = 720;
  bool fullscreen = false;
};

struct WindowOptions {
  std::string title = "Quiver";
  std::string assetDir;            // holds art/*.png and sound/*
  int width = 1280, height = 720;  // window size in screen coordinates (landscape)
  int x = INT_MIN, y = INT_MIN;    // window position; INT_MIN or off every display: centred
  bool fullscreen = false;         // start fullscreen (the window size is kept for leaving it)
  bool hidden = false;             // no visible window (screenshots)
  /// > 0: every frame advances exactly this many seconds and nothing waits for
  /// the display (screenshots, benchmarks); 0: real time, paced by vsync.
  double fixedFrameStep = 0;
  double seconds = 0;  // > 0: stop after this much run time
  /// > 1: real time runs this many times faster (frames measured as ever, their
  /// times multiplied, no frame held back): long sessions for tests in a window.
  double timeLapse = 1;
  long frames = 0;             // > 0: stop after this many frames (wins over seconds)
  std::string screenshotPath;  // non-empty: save the last frame here as PNG
  bool silent = false;         // use SDL's dummy audio driver unless one is named
  RendererChoice renderer = RendererChoice::Auto;
  /// Called once the first frame is presented, with the seconds since runWindow began.
  void (*onFirstFrame)(double seconds, void* user) = nullptr;
  /// Called after each drawn frame with its draw time in seconds, from the first
  /// draw call through the present (a GL driver may rasterise only there).
  void (*onFrameDrawn)(double seconds, int sprites, void* user) = nullptr;
  void* user = nullptr;
  /// F11 switched fullscreen on or off (the caller saves the choice).
  std::function<void(bool)> onFullscreenKey;
  /// Hears every input the player gives the game, and every change of screen size
  /// (session recording).
  std::function<void(const InputRecord&)> onInput;
  /// Set: a replay drives the window. Each frame's step comes from here (false
  /// ends the loop), the player's input does not reach the game (Esc or closing
  /// the window stops), and the screen keeps the replay's size, drawn scaled.
  std::function<bool(float& dt)> frameStep;
  /// Filled when the loop ends: the last windowed placement and fullscreen state.
  WindowPlacement* placementOut = nullptr;
};

/// Queues a press and release of the named key (SDL key names: "P", "Escape",
/// "F11", "Space") that the loop then handles exactly like a real key.
/// False for a name SDL does not know.
bool pushKey(const std::string& name);

/// Runs the window until it closes or `seconds` pass, then calls `ended` with 0,
/// or non-zero and a one-line error (missing asset folder or font, no display,
/// failed screenshot). On the desktop that happens before this returns; in a page
/// this returns after the first frame and the page's animation frames run the
/// rest, so `engine` and what `ended` needs must outlive this call. The engine's
/// input hook added here refers to the window's state: run no frames on the
/// engine after `ended`.
void startWindow(Engine& engine, WindowOptions opt,
                 std::function<void(int rc, const std::string& error)> ended);

/// startWindow where frames can run in a loop (the desktop): returns its result.
int runWindow(Engine& engine, const WindowOptions& opt, std::string& error);

}  // namespace qv::sdl
