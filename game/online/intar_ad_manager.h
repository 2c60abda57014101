#pragma once
// The run scene's interstitial: counts run starts in the save store, draws this
// run's threshold (4 or 5) into the health manager, asks for an interstitial
// once the count is past it, and shows it when the player leaves the results;
// closing it resets the count and goes to the title.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/platform/advertising.h"

class HPmanager;

class IntarAdManager : public qv::Behaviour {
 public:
  qv::Ref<HPmanager> hPmanager;

  /// Once per run, from the score clock's creation.
  void SaveAdPlayNum();
  /// Shows the interstitial if it is loaded; false (and a log line) otherwise.
  /// One already on screen counts as shown.
  bool ShowInterstitialAd();
  void RequestInterstitial();
  void HandleOnAdLoaded();
  void HandleOnAdOpened();
  void HandleOnAdClosed();
  void DestroyInterstitialAd();
  int GetAdPlayNum() const { return AdPlayNum; }

 private:
  std::unique_ptr<qv::InterstitialAd> interstitial;
  int AdPlayNum = 0;
};
