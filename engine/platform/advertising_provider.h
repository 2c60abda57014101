#pragma once
// What stands behind the advertising service: a network's library, the game's
// own house ads, or a scripted stand-in for tests. A provider is called on the
// main thread; it answers through AdEvents, from any thread, at any later time.
#include <functional>
#include <string>

#include "engine/platform/advertising.h"

namespace qv {

class AdProvider {
 public:
  virtual ~AdProvider() = default;
  /// Starts the provider; call `ready` (from any thread) once it can serve.
  virtual void start(std::function<void()> ready) { ready(); }
  /// Fetches an ad for `unitId`; answer with AdEvents::loaded or failedToLoad.
  virtual void load(int adId, AdKind kind, const std::string& unitId, const AdRequest& request) = 0;
  /// Shows a loaded ad; answer with opening, then (rewarded) earnedReward and closed.
  virtual void show(int adId) = 0;
  /// The ad is gone: take it off screen, answer nothing more.
  virtual void destroy(int adId) = 0;
};

/// How a provider answers. Safe from any thread; each answer is delivered to
/// the ad's handlers on the main thread at the start of the next frame.
class AdEvents {
 public:
  static void loaded(int adId);
  static void failedToLoad(int adId, const std::string& message);
  static void opening(int adId);
  static void earnedReward(int adId, const AdReward& reward);
  static void closed(int adId);

 private:
  friend class AdObject;
  friend class MobileAds;
  static void deliver(int adId, std::function<void(AdObject&)> apply);
};

/// A network with nothing to serve: every load fails with "no fill".
class NoFillAdProvider : public AdProvider {
 public:
  void load(int adId, AdKind kind, const std::string& unitId, const AdRequest& request) override;
  void show(int) override {}
  void destroy(int) override {}
};

}  // namespace qv
