/*
 * Reads each advertisement unit id from the settings on every call, falling back to a house unit
 * when none is set.
 */
#include "game/online/ad_units.h"

#include "engine/platform/settings.h"
#include "game/online/online_names.h"

namespace ad_units {
std::string rewarded() { return qv::Settings::get(setting::rewardedUnit, "house-rewarded"); }
std::string interstitial() { return qv::Settings::get(setting::interstitialUnit, "house-interstitial"); }
std::string banner() { return qv::Settings::get(setting::bannerUnit, "house-banner"); }
}  // namespace ad_units
