/*
 * Keeps one process-wide record of the ad provider, the live ads by id and the counters, and moves
 * each ad through its states. Calls on an ad go straight to the provider with its id; answers come
 * back through AdEvents, which posts them to the main thread and looks the id up again there. An
 * answer counts only if the ad is still live and in the state that expects it, so late or repeated
 * ones change nothing.
 */
#include "engine/platform/advertising.h"

#include <map>

#include "engine/core/main_thread.h"
#include "engine/platform/advertising_provider.h"

namespace qv {
namespace {
struct Service {
  std::unique_ptr<AdProvider> provider = std::make_unique<NoFillAdProvider>();
  std::map<int, AdObject*> live;  // main thread only
  // Only ever rises, even across resetSession, so a late answer for a destroyed ad cannot reach a
  // newer one.
  int nextId = 1;
  bool initialized = false;
  AdStats stats;
};
Service& service() {
  static Service s;
  return s;
}
}  // namespace

void MobileAds::initialize(std::function<void()> onComplete) {
  provider().start([cb = std::move(onComplete)]() mutable {
    // The provider may call ready from any thread, so the flag and the callback wait for the main
    // thread.
    MainThread::post([cb = std::move(cb)] {
      service().initialized = true;
      if (cb) cb();
    });
  });
}

bool MobileAds::isInitialized() { return service().initialized; }
AdProvider& MobileAds::provider() { return *service().provider; }

void MobileAds::replaceProvider(std::unique_ptr<AdProvider> p) {
  service().provider = p ? std::move(p) : std::make_unique<NoFillAdProvider>();
}

const AdStats& MobileAds::stats() { return service().stats; }

void MobileAds::resetSession() {
  service().initialized = false;
  service().stats = {};
}

AdObject::AdObject(AdKind kind, std::string unitId)
    : kind_(kind), unitId_(std::move(unitId)), id_(service().nextId++) {
  service().live[id_] = this;
}

AdObject::~AdObject() { destroy(); }

void AdObject::load(const AdRequest& request) {
  // Loading again is allowed from Idle, Loaded, Closed and Failed.
  if (state_ == State::Destroyed || state_ == State::Loading || state_ == State::Showing) return;
  state_ = State::Loading;
  service().stats.loadsRequested++;
  MobileAds::provider().load(id_, kind_, unitId_, request);
}

bool AdObject::show() {
  if (state_ != State::Loaded) return false;
  state_ = State::Showing;
  MobileAds::provider().show(id_);
  return true;
}

void AdObject::destroy() {
  if (state_ == State::Destroyed) return;
  // An Idle ad was never handed to the provider, so there is nothing to take back.
  if (state_ != State::Idle) MobileAds::provider().destroy(id_);
  state_ = State::Destroyed;
  service().live.erase(id_);
}

void AdEvents::deliver(int adId, std::function<void(AdObject&)> apply) {
  MainThread::post([adId, apply = std::move(apply)] {
    auto it = service().live.find(adId);
    if (it != service().live.end()) apply(*it->second);
  });
}

namespace {
// Runs handlers in order; a handler may destroy the ad (even delete it), which
// stops the rest: nothing of a destroyed ad is touched again.
template <class Handlers, class... Args>
void fire(int adId, const Handlers& handlers, const Args&... args) {
  // The handler lists belong to the ad: a handler that deletes it or edits the list would break a
  // loop over the original. If the second of three handlers destroys the ad, the third is skipped.
  const Handlers copy = handlers;
  for (const auto& h : copy) {
    if (!service().live.count(adId)) return;
    if (h) h(args...);
  }
}
}  // namespace

void AdEvents::loaded(int adId) {
  deliver(adId, [adId](AdObject& ad) {
    if (ad.state_ != AdObject::State::Loading) return;
    ad.state_ = AdObject::State::Loaded;
    service().stats.loaded++;
    fire(adId, ad.onAdLoaded);
    // A banner goes up as soon as it has something to show.
    if (service().live.count(adId) && ad.kind_ == AdKind::Banner) ad.show();
  });
}

void AdEvents::failedToLoad(int adId, const std::string& message) {
  deliver(adId, [adId, message](AdObject& ad) {
    if (ad.state_ != AdObject::State::Loading) return;
    ad.state_ = AdObject::State::Failed;
    service().stats.failedToLoad++;
    fire(adId, ad.onAdFailedToLoad, message);
  });
}

void AdEvents::opening(int adId) {
  deliver(adId, [adId](AdObject& ad) {
    if (ad.state_ != AdObject::State::Showing) return;
    service().stats.opened++;
    fire(adId, ad.onAdOpening);
  });
}

void AdEvents::earnedReward(int adId, const AdReward& reward) {
  deliver(adId, [adId, reward](AdObject& ad) {
    // A reward must arrive before closed, which ends Showing; after that it is dropped.
    if (ad.kind_ != AdKind::Rewarded || ad.state_ != AdObject::State::Showing) return;
    service().stats.rewardsEarned++;
    fire(adId, ad.onUserEarnedReward, reward);
  });
}

void AdEvents::closed(int adId) {
  deliver(adId, [adId](AdObject& ad) {
    if (ad.state_ != AdObject::State::Showing) return;
    ad.state_ = AdObject::State::Closed;
    service().stats.closed++;
    fire(adId, ad.onAdClosed);
  });
}

void NoFillAdProvider::load(int adId, AdKind, const std::string&, const AdRequest&) {
  AdEvents::failedToLoad(adId, "no fill");
}

}  // namespace qv
