#pragma once
// The game clock. Read through the static facade from game code; the engine
// that runs the current frame owns the values.
namespace qv {

struct Clock {
  double time = 0;          // scaled seconds since the engine started
  double unscaledTime = 0;  // real seconds, unaffected by the time scale
  float deltaTime = 0;      // scaled step of the current frame
  float unscaledDeltaTime = 0;
  float timeScale = 1;
  float fixedDeltaTime = 0.02f;
  long frameCount = 0;
  bool inFixedStep = false;
  /// Seconds of every frame, paused ones included: the clock of pause menus and
  /// of scripted input, which must still reach a paused game.
  double wallTime = 0;
  float wallDeltaTime = 0;
  bool paused = false;
};

class Time {
 public:
  /// Scaled step of this frame; inside fixedUpdate, the fixed step.
  static float deltaTime();
  static float unscaledDeltaTime();
  static float fixedDeltaTime();
  static double time();
  static double unscaledTime();
  static float timeScale();
  /// Takes effect from the next frame's steps on.
  static void setTimeScale(float s);
  static long frameCount();
  /// The frame's real step even while paused (0-advance for everything else).
  static float wallDeltaTime();
  static bool isPaused();
};

}  // namespace qv
