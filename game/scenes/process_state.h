#pragma once
// The one place that resets the game's process-wide statics (WorldManager, the
// Event flags, the loadout, the background in use, the arrow counter). A new
// static joins here, or it leaks from one run, or one test, into the next.

namespace scenes {

/// Every static back to its process-start value. Runners call it once before
/// the first scene; test fixtures call it before each test.
void resetProcessState();

/// What no run inherits from the one before: called by the run scene's builder
/// before anything of the run is built. The values a run's behaviours reset in
/// their own creation step (score, game-over flag) stay with them.
void resetRunState();

}  // namespace scenes
