#pragma once
// How the rest of the game reaches the account screens: the title's settings
// page opens the log-out screen for a logged-in player, else the log-in one.
namespace online {

/// The account scene to open now ("LogOut" or "Loginsignin").
const char* accountSceneToOpen();
/// Loads that scene at the next frame boundary.
void openAccountScene();

}  // namespace online
