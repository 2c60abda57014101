#pragma once
// The settings page, built the same in the title scene and over the run's pause panel.
#include "engine/core/game_object.h"

class SettingsMenu;

namespace scenes {

/// Object names that scripts tap.
inline constexpr const char* kSettingsPage = "Settings";

/// Builds the page (hidden) on `canvas` and returns its controller.
SettingsMenu& buildSettingsPage(qv::GameObject& canvas);

}  // namespace scenes
