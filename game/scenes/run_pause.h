#pragma once
// The run's pause button, pause panel, count-in and settings page.
#include "engine/core/scene.h"

namespace scenes {

/// Object names that scripts tap.
inline constexpr const char* kPauseButton = "PauseB";
inline constexpr const char* kResumeButton = "ResumeB";
inline constexpr const char* kPauseSettingsButton = "PauseSettingsB";
inline constexpr const char* kPauseToTitleButton = "PauseToTitleB";

/// Builds them over everything else of the run scene; call after the hearts
/// and the four buttons exist.
void addPause(qv::Scene& scene);

}  // namespace scenes
