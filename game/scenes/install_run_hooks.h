#pragma once
// Fills in the hooks the run's behaviours call upward (run/run_hooks.h) with
// the replay tape, the interstitial manager and the settings panel.
namespace scenes {

void installRunHooks();

}  // namespace scenes
