#include "game/online/intar_ad_manager.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/store/device_storage.h"
#include "game/online/ad_units.h"
#include "game/run/hp_manager.h"
#include "game/run/run_names.h"
#include "game/run/title_return.h"

void IntarAdManager::SaveAdPlayNum() {
  qv::SaveStore& store = qv::DeviceStorage::saves();
  if (auto v = store.loadInt(key::AdPlayNum)) AdPlayNum = *v;
  AdPlayNum += 1;
  store.saveInt(key::AdPlayNum, AdPlayNum);
  // Its own generator, seeded from the run's random state (read, never drawn)
  // and the run count: the threshold differs from run to run and save to save,
  // and the advertising schedule leaves the run's random stream alone, so a
  // seed plays the same run with or without ads.
  const qv::Random::State run = qv::engine().random().state();
  uint64_t seed = static_cast<uint64_t>(AdPlayNum);
  for (uint32_t word : run.s) seed = (seed ^ word) * 0x9E3779B97F4A7C15ull;
  qv::Random draw(seed);
  const int threshold = draw.range(4, 6);  // 4 or 5
  if (HPmanager* hp = hPmanager.get()) hp->ad = threshold;
  if (AdPlayNum > threshold) {
    RequestInterstitial();
    qv::Log::write("インタースティシャル");
  }
}

void IntarAdManager::RequestInterstitial() {
  interstitial = std::make_unique<qv::InterstitialAd>(ad_units::interstitial());
  qv::Ref<IntarAdManager> self(this);
  interstitial->onAdLoaded.push_back([self] {
    if (auto* m = self.get()) m->HandleOnAdLoaded();
  });
  interstitial->onAdOpening.push_back([self] {
    if (auto* m = self.get()) m->HandleOnAdOpened();
  });
  interstitial->onAdClosed.push_back([self] {
    if (auto* m = self.get()) m->HandleOnAdClosed();
  });
  interstitial->onAdFailedToLoad.push_back(
      [](const std::string& message) { qv::Log::write("interstitial failed to load: " + message); });
  interstitial->load(qv::AdRequest{});
}

bool IntarAdManager::ShowInterstitialAd() {
  if (interstitial && interstitial->isShowing()) return true;
  if (interstitial && interstitial->isLoaded()) return interstitial->show();
  qv::Log::write("まだ読み込みができていない");
  return false;
}

void IntarAdManager::HandleOnAdLoaded() { qv::Log::write("HandleAdLoaded event received"); }
void IntarAdManager::HandleOnAdOpened() { qv::Log::write("HandleAdOpened event received"); }

void IntarAdManager::HandleOnAdClosed() {
  qv::Log::write("HandleAdClosed event received");
  DestroyInterstitialAd();
  AdPlayNum = 0;
  qv::DeviceStorage::saves().saveInt(key::AdPlayNum, 0);
  HPmanager* hp = hPmanager.get();
  returnToTitle(hp ? hp->titleScene : scene::StartScene);
}

void IntarAdManager::DestroyInterstitialAd() {
  // The object itself stays until the next request or the scene's end: this may
  // run inside one of its own event handlers.
  if (interstitial) interstitial->destroy();
}
