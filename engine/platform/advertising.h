#pragma once
// The advertising service: ad objects per ad unit (rewarded, interstitial,
// banner) that are loaded with a request, asked whether they are loaded, shown
// and destroyed, and that report loaded, failed, opening, closed and
// earned-reward events. A provider (advertising_provider.h) does the actual
// work; whatever thread it answers on, every event reaches the handlers on the
// main thread at the start of a frame. An event for an ad that has been
// destroyed in the meantime is dropped.
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace qv {

class AdProvider;

enum class AdKind { Rewarded, Interstitial, Banner };

/// What a load asks for. A plain request asks for anything the unit serves.
struct AdRequest {
  std::vector<std::string> keywords;
};

/// What a rewarded ad grants; the game decides what it pays.
struct AdReward {
  std::string type;
  int amount = 0;
};

/// Counters over the whole process (headless reports, tests).
struct AdStats {
  int loadsRequested = 0;
  int loaded = 0;
  int failedToLoad = 0;
  int opened = 0;
  int closed = 0;
  int rewardsEarned = 0;
};

class MobileAds {
 public:
  /// Starts the service; `onComplete` runs on the main thread once it is ready.
  static void initialize(std::function<void()> onComplete);
  static bool isInitialized();
  /// The process's provider (one that never fills until another is installed).
  static AdProvider& provider();
  /// Installs a provider; nullptr installs the never-filling one.
  static void replaceProvider(std::unique_ptr<AdProvider> provider);
  static const AdStats& stats();
  /// A fresh session (tests, headless runs): not initialized, counters at zero.
  static void resetSession();
};

/// One advertisement for one unit. Create it, attach handlers, load it; show it
/// once `isLoaded()`. Destroying it (or its destructor) takes it off screen.
class AdObject {
 public:
  using Handler = std::function<void()>;
  using ErrorHandler = std::function<void(const std::string& message)>;
  using RewardHandler = std::function<void(const AdReward&)>;

  AdObject(AdKind kind, std::string unitId);
  virtual ~AdObject();
  AdObject(const AdObject&) = delete;
  AdObject& operator=(const AdObject&) = delete;

  AdKind kind() const { return kind_; }
  const std::string& unitId() const { return unitId_; }
  /// Asks the provider for an ad; answers with onAdLoaded or onAdFailedToLoad.
  void load(const AdRequest& request = {});
  bool isLoaded() const { return state_ == State::Loaded; }
  bool isShowing() const { return state_ == State::Showing; }
  /// Shows a loaded ad (false, and nothing happens, otherwise).
  bool show();
  /// Takes the ad off screen and forgets it; later events are dropped.
  void destroy();
  bool isDestroyed() const { return state_ == State::Destroyed; }

  std::vector<Handler> onAdLoaded;
  std::vector<ErrorHandler> onAdFailedToLoad;
  std::vector<Handler> onAdOpening;
  std::vector<Handler> onAdClosed;
  std::vector<RewardHandler> onUserEarnedReward;  // rewarded ads only

 private:
  friend class AdEvents;
  enum class State { Idle, Loading, Loaded, Showing, Closed, Failed, Destroyed };
  AdKind kind_;
  std::string unitId_;
  int id_;
  State state_ = State::Idle;
};

class RewardedAd : public AdObject {
 public:
  explicit RewardedAd(std::string unitId) : AdObject(AdKind::Rewarded, std::move(unitId)) {}
};

class InterstitialAd : public AdObject {
 public:
  explicit InterstitialAd(std::string unitId) : AdObject(AdKind::Interstitial, std::move(unitId)) {}
};

/// A standard-size strip along the top of the screen; it shows itself once loaded.
class BannerView : public AdObject {
 public:
  explicit BannerView(std::string unitId) : AdObject(AdKind::Banner, std::move(unitId)) {}
};

}  // namespace qv
