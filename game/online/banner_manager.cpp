/*
 * Takes a rewarded advertisement from request to payout. ShowReawrd() builds and loads one,
 * update() polls until it is loaded and shows it a single time, and its events come back through
 * the earned, failed and closed handlers. Earning the reward stores today's date as the lock that
 * awake() reads back, while the points wait for OK(). A load failure or an unpaid close ends in
 * noAdvertisement(), which clears isR and once so that another request can start.
 */
#include "game/online/banner_manager.h"

#include "engine/core/log.h"
#include "engine/platform/calendar.h"
#include "engine/store/device_storage.h"
#include "game/online/ad_units.h"
#include "game/online/online_names.h"
#include "game/run/run_names.h"
#include "game/run/world_manager.h"
#include "game/title/button_manager.h"
#include "game/title/money_manager.h"

namespace {
void setActive(const qv::Ref<qv::GameObject>& o, bool on) {
  if (auto* p = o.get()) p->setActive(on);
}
}  // namespace

void BannerManager::awake() {
  // The flag belongs to WorldManager, not to this object, so a later BannerManager in the same
  // process skips the initialization.
  if (!WorldManager::isbannerLoad) {
    qv::MobileAds::initialize([] {});
    WorldManager::isbannerLoad = true;
    qv::Log::write("once");
  }
  adUnitId = ad_units::rewarded();
  bannerUnitId = ad_units::banner();
  qv::SaveStore& store = qv::DeviceStorage::saves();
  if (auto v = store.loadInt(key::day)) day = *v;
  if (auto v = store.loadInt(key::month)) month = *v;
  if (auto v = store.loadInt(key::year)) year = *v;
  // The whole date: a reward on the 3rd does not lock the 3rd of later months.
  if (dayLocked() && buttonManager) setActive(buttonManager->rewButton, false);
  setActive(NoAdNotice, false);
}

// With nothing saved the fields stay 0/0/0, which equals no calendar date, so the lock is open.
bool BannerManager::dayLocked() const {
  const qv::CalendarDate today = qv::CalendarClock::current().today();
  return day == today.day && month == today.month && year == today.year;
}

void BannerManager::ShowReawrd() {
  if (isR) return;  // one advertisement at a time
  if (auto* bm = buttonManager.get()) bm->YesReward();
  setActive(WaitPanel, true);
  // Cleared for the new advertisement, because HandleRewardedClosed() reads it to tell a paid
  // close from an unpaid one.
  earned = false;
  rewardedAd = std::make_unique<qv::RewardedAd>(adUnitId);
  // The handlers look the manager up through a Ref, so an event that arrives after it is gone does
  // nothing.
  qv::Ref<BannerManager> self(this);
  rewardedAd->onUserEarnedReward.push_back([self](const qv::AdReward& r) {
    if (auto* m = self.get()) m->HandleUserEarnedReward(r);
  });
  rewardedAd->onAdFailedToLoad.push_back([self](const std::string& message) {
    if (auto* m = self.get()) m->HandleRewardedFailedToLoad(message);
  });
  rewardedAd->onAdClosed.push_back([self] {
    if (auto* m = self.get()) m->HandleRewardedClosed();
  });
  rewardedAd->load(qv::AdRequest{});
  isR = true;
}

void BannerManager::update() {
  if (isR && rewardedAd && rewardedAd->isLoaded() && !once) {
    once = true;
    if (auto* a = bgm.get()) a->pause();
    rewardedAd->show();
  }
}

void BannerManager::HandleUserEarnedReward(const qv::AdReward&) {
  // Set before anything else, so a close event that follows is not treated as an advertisement
  // that failed to pay.
  earned = true;
  qv::Log::write("報酬獲得！");
  setActive(WaitPanel, false);
  setActive(OKPanel, true);
  if (rewardedAd) rewardedAd->destroy();
  if (auto* a = bgm.get()) a->play();
  const qv::CalendarDate today = qv::CalendarClock::current().today();
  day = today.day;
  month = today.month;
  year = today.year;
  qv::SaveStore& store = qv::DeviceStorage::saves();
  store.saveInt(key::day, day);
  store.saveInt(key::month, month);
  store.saveInt(key::year, year);
  if (auto* bm = buttonManager.get()) setActive(bm->rewButton, false);
}

void BannerManager::HandleRewardedFailedToLoad(const std::string& message) {
  noAdvertisement("rewarded ad failed to load: " + message);
}

void BannerManager::HandleRewardedClosed() {
  if (!earned) noAdvertisement("rewarded ad closed before the reward");
}

void BannerManager::noAdvertisement(const std::string& why) {
  qv::Log::write(why);
  if (rewardedAd) rewardedAd->destroy();
  setActive(WaitPanel, false);
  // After a load failure the music was not paused by update(); after an early close it was. The
  // check covers both.
  if (auto* a = bgm.get()) {
    if (a->isPaused()) a->unPause();
  }
  // The day stays open and the player may ask again.
  isR = false;
  once = false;
  stopAllRoutines();  // a second notice gets its full time
  startRoutine(ShowNotice());
}

// With noticeSeconds at 2.5, a second failure 2 seconds after the first would lose its notice
// after 0.5 seconds if the earlier routine were still running.
qv::Routine BannerManager::ShowNotice() {
  setActive(NoAdNotice, true);
  co_await qv::waitRealtime(noticeSeconds);
  setActive(NoAdNotice, false);
}

void BannerManager::OK() {
  setActive(OKPanel, false);
  if (auto* a = audioSource.get()) a->play();
  if (auto* m = moneyManager.get()) {
    m->UpdateScore(kRewardPoints, false);
    m->SaveTotalMoney();
  }
}

void BannerManager::RequestBanner() {
  if (bannerView) bannerView->destroy();
  bannerView = std::make_unique<qv::BannerView>(bannerUnitId);
  bannerView->load(qv::AdRequest{});
}

void BannerManager::DestroyBanner() {
  if (!bannerView) return;
  qv::Log::write("Destroying banner ad.");
  bannerView->destroy();
  // An empty pointer makes a repeated call return at the first check.
  bannerView.reset();
}
