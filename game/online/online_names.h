#pragma once
// Names the advertising code taps or reads, spelled exactly as stored (the
// reward's date keys are in run/run_names.h): the title objects of the reward, and the
// advertising settings in settings.toml.

namespace object {
inline constexpr char BannerManager[] = "BannerManager";
inline constexpr char IntarAdManager[] = "IntarAdManager";
// The reward dialog's Yes, the panels around the advertisement, the OK button.
inline constexpr char YesB[] = "YesB";
inline constexpr char WaitPanel[] = "WaitPanel";
inline constexpr char OKPanel[] = "OKPanel";
inline constexpr char OKB[] = "OKB";
inline constexpr char NoAdNotice[] = "NoAdNotice";
}  // namespace object

namespace setting {
inline constexpr char adsProvider[] = "ads.provider";  // "house" or "no_fill"
inline constexpr char rewardedUnit[] = "ads.rewarded_unit";
inline constexpr char interstitialUnit[] = "ads.interstitial_unit";
inline constexpr char bannerUnit[] = "ads.banner_unit";
inline constexpr char interstitialSeconds[] = "ads.interstitial_seconds";
inline constexpr char rewardedSeconds[] = "ads.rewarded_seconds";
}  // namespace setting
