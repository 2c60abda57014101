/*
 * Runs the countdown on a shown ad panel and reports the outcome through AdEvents. update() counts
 * down until the close button replaces the skip button; close() and skip() both end in finish().
 * The finished_ flag ends the panel's work once, and dismiss() sets it without reporting anything.
 */
#include "engine/ui/house_ad_panel.h"

#include <cmath>

#include "engine/core/engine.h"
#include "engine/core/time.h"
#include "engine/platform/advertising_provider.h"
#include "engine/ui/house_ads.h"

namespace qv {

void HouseAdPanel::awake() {
  if (auto* c = closeButton.get()) c->setActive(false);
  if (auto* s = skipButton.get()) s->setActive(rewarded);
  showCount();
}

void HouseAdPanel::update() {
  if (finished_ || countdownDone()) return;
  remaining -= Time::unscaledDeltaTime();
  if (countdownDone()) {
    remaining = 0;
    if (auto* s = skipButton.get()) s->setActive(false);
    if (auto* c = closeButton.get()) c->setActive(true);
    if (auto* t = countdown.get()) t->text = readyText;
    if (auto* p = countdownPlate.get(); p && readyText.empty()) p->setActive(false);
    return;
  }
  showCount();
}

void HouseAdPanel::showCount() {
  // Rounds up: 4.2 seconds left shows 5, and 0 is not shown while time remains.
  const int secs = static_cast<int>(std::ceil(remaining));
  if (secs == shownSeconds_) return;  // the label changes once a second
  shownSeconds_ = secs;
  if (auto* t = countdown.get()) t->text = HouseAdProvider::withSeconds(countdownText, secs);
}

void HouseAdPanel::close() {
  if (countdownDone()) finish(rewarded);
}

void HouseAdPanel::skip() { finish(false); }

void HouseAdPanel::dismiss() {
  finished_ = true;
  engine().destroy(&gameObject());
}

void HouseAdPanel::finish(bool earned) {
  if (finished_) return;
  // Set before the events and destroy(), so onDestroy() does not report a second close.
  finished_ = true;
  if (earned) AdEvents::earnedReward(adId, {"reward", 1});
  AdEvents::closed(adId);
  engine().destroy(&gameObject());
}

void HouseAdPanel::onDestroy() {
  if (!finished_) AdEvents::closed(adId);
  finished_ = true;
}

}  // namespace qv
