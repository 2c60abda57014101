#pragma once
// A provider that a test drives by hand: it records what the game asked for and
// answers only when told (or fills every load at once with `autoFill`).
#include <string>
#include <vector>

#include "engine/platform/advertising_provider.h"

namespace qv {

class ScriptedAdProvider : public AdProvider {
 public:
  struct Load {
    int adId;
    AdKind kind;
    std::string unitId;
  };
  bool autoFill = false;
  int starts = 0;
  std::vector<Load> loads;
  std::vector<int> shows;
  std::vector<int> destroys;

  void start(std::function<void()> ready) override;
  void load(int adId, AdKind kind, const std::string& unitId, const AdRequest& request) override;
  void show(int adId) override;
  void destroy(int adId) override;

  /// The id of the last load of that kind, or 0.
  int lastLoad(AdKind kind) const;
  bool wasShown(int adId) const;
  bool wasDestroyed(int adId) const;
  /// Answers for an ad, as a network would.
  void fill(int adId) { AdEvents::loaded(adId); }
  void fail(int adId, const std::string& message = "no fill") { AdEvents::failedToLoad(adId, message); }
  /// The viewer watched to the end (reward, then close) or closed it early.
  void watchToEnd(int adId);
  void closeEarly(int adId) { AdEvents::closed(adId); }
};

}  // namespace qv
