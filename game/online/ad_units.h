#pragma once
// The advertisement unit ids: settings of the game ("ads.rewarded_unit",
// "ads.interstitial_unit", "ads.banner_unit" in settings.toml). The defaults
// name the built-in house units, which serve the game's own panels.
#include <string>

namespace ad_units {
std::string rewarded();
std::string interstitial();
std::string banner();
}  // namespace ad_units
