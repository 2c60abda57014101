#include "game/online/ad_units.h"

#include "engine/platform/settings.h"

namespace ad_units {
std::string rewarded() { return qv::Settings::get("ads.rewarded_unit", "house-rewarded"); }
std::string interstitial() { return qv::Settings::get("ads.interstitial_unit", "house-interstitial"); }
std::string banner() { return qv::Settings::get("ads.banner_unit", "house-banner"); }
}  // namespace ad_units
