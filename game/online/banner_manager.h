#pragma once
// The title's advertising: starts the advertising service once per process,
// keeps the daily reward lock, plays the rewarded advertisement behind the
// reward dialog's Yes, and pays 2000 points through the counting display on OK.
// An advertisement that cannot be had (no fill, closed early) gives the title
// back at once with a short notice and leaves the day's reward open.
#include <memory>
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/platform/advertising.h"
#include "engine/present/audio_source.h"
#include "engine/routine/routine.h"

class ButtonManager;
class MoneyManager;

class BannerManager : public qv::Behaviour {
 public:
  static constexpr int kRewardPoints = 2000;

  qv::Ref<ButtonManager> buttonManager;
  qv::Ref<MoneyManager> moneyManager;
  qv::Ref<qv::AudioSource> audioSource;  // the OK button's sound
  qv::Ref<qv::AudioSource> bgm;          // the title music
  qv::Ref<qv::GameObject> WaitPanel, OKPanel;
  qv::Ref<qv::GameObject> NoAdNotice;  // "no advertisement now", shown briefly
  float noticeSeconds = 2.5f;

  void awake() override;
  void update() override;

  /// The reward dialog's Yes: closes it, shows the wait panel and loads an advertisement.
  void ShowReawrd();
  void HandleUserEarnedReward(const qv::AdReward& reward);
  /// The confirmation panel's OK: counts 2000 points onto the display and saves them.
  void OK();
  /// A standard banner along the top for the banner unit (nothing in the game calls it).
  void RequestBanner();
  void DestroyBanner();

  /// Today's reward has been taken (the reward button is hidden for the day).
  bool dayLocked() const;

 private:
  void HandleRewardedFailedToLoad(const std::string& message);
  void HandleRewardedClosed();
  void noAdvertisement(const std::string& why);
  qv::Routine ShowNotice();

  std::unique_ptr<qv::BannerView> bannerView;
  std::unique_ptr<qv::RewardedAd> rewardedAd;
  std::string adUnitId, bannerUnitId;
  int day = 0, month = 0, year = 0;  // the date of the last reward earned; 0 when none
  bool isR = false;
  bool once = false;
  bool earned = false;  // the current advertisement paid
};
