#pragma once
// The behaviour on a shown house-ad panel: runs the count on real time, swaps
// the skip button for the close button when it runs out, and reports the
// viewer's choice. A panel that goes with its scene reports a close without
// reward, so the game never waits on an ad that is no longer there.
#include <string>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_text.h"

namespace qv {

class HouseAdPanel : public Component {
 public:
  int adId = 0;
  bool rewarded = false;
  float remaining = 5;        // seconds of real time
  std::string countdownText;  // with "{n}"
  std::string readyText;      // shown once the count ran out (rewarded)
  Ref<UIText> countdown;
  Ref<GameObject> countdownPlate;  // goes once the count is done, unless it has readyText
  Ref<GameObject> closeButton, skipButton;

  void awake() override;
  void update() override;
  void onDestroy() override;

  /// The close button: reward (if earned), then closed.
  void close();
  /// The skip button: closed early, no reward.
  void skip();
  /// The ad was destroyed by the game: leave quietly.
  void dismiss();
  bool countdownDone() const { return remaining <= 0; }

 private:
  void showCount();
  void finish(bool earned);
  bool finished_ = false;
  int shownSeconds_ = -1;
};

}  // namespace qv
