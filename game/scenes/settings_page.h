#pragma once
// The settings page, built the same in the title scene and over the run's pause panel.
#include "engine/core/game_object.h"

class SettingsMenu;

namespace scenes {

/// Object names that scripts tap.
inline constexpr const char* kSettingsPage = "Settings";

/// Where the page stands: the title offers the account screens; the run's pause
/// panel does not, since leaving for them would drop the run unbooked.
enum class SettingsPlace { Title, Pause };

/// Builds the page (hidden) on `canvas` and returns its controller.
SettingsMenu& buildSettingsPage(qv::GameObject& canvas, SettingsPlace place = SettingsPlace::Pause);

}  // namespace scenes
