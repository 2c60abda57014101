#pragma once
// The advertising provider of the game: its own promotional panels (the shop's
// backgrounds, the loadout, the ranking board), or, with ads.provider =
// "no_fill" in settings.toml, a network that never has anything to show.
// Countdown lengths: ads.interstitial_seconds and ads.rewarded_seconds (1..60).
#include <vector>

#include "engine/ui/house_ads.h"

namespace scenes {

qv::HouseAdLook houseAdLook();
std::vector<qv::HouseAdCreative> houseAdCreatives();
/// Installs the provider the settings name; an unknown name is logged and the
/// house panels serve.
void installAdvertising();

}  // namespace scenes
