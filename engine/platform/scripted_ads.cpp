/*
 * Records each ad request in order and answers through AdEvents, either at once or when the test
 * asks for it.
 */
#include "engine/platform/scripted_ads.h"

#include <algorithm>

namespace qv {

void ScriptedAdProvider::start(std::function<void()> ready) {
  ++starts;
  // Called before start() returns, so the caller must be ready for it by then.
  ready();
}

void ScriptedAdProvider::load(int adId, AdKind kind, const std::string& unitId, const AdRequest&) {
  // Recorded before filling, so code reacting to the loaded event already finds this ad through
  // lastLoad().
  loads.push_back({adId, kind, unitId});
  if (autoFill) fill(adId);
}

void ScriptedAdProvider::show(int adId) {
  shows.push_back(adId);
  AdEvents::opening(adId);
}

void ScriptedAdProvider::destroy(int adId) { destroys.push_back(adId); }

int ScriptedAdProvider::lastLoad(AdKind kind) const {
  for (auto it = loads.rbegin(); it != loads.rend(); ++it) {
    if (it->kind == kind) return it->adId;
  }
  return 0;
}

bool ScriptedAdProvider::wasShown(int adId) const { return std::count(shows.begin(), shows.end(), adId) > 0; }
bool ScriptedAdProvider::wasDestroyed(int adId) const {
  return std::count(destroys.begin(), destroys.end(), adId) > 0;
}

void ScriptedAdProvider::watchToEnd(int adId) {
  // The reward comes first, so it is reported while the ad has not yet closed.
  AdEvents::earnedReward(adId, {"points", 1});
  AdEvents::closed(adId);
}

}  // namespace qv
