#pragma once
// The built-in advertising provider: full-screen panels that promote the game's
// own content, drawn with the game's interface pieces. Each panel counts down
// on real time (a frozen game clock does not stop it) and then offers a close
// button, "AdCloseB". A rewarded panel also offers "AdSkipB" during the count;
// it grants its reward only when the count ran out, delivered as the viewer
// closes it (reward first, then closed).
#include <map>
#include <string>
#include <vector>

#include "engine/core/ref.h"
#include "engine/platform/advertising_provider.h"

namespace qv {

class GameObject;

struct HouseAdCreative {
  std::string picture;  // sprite shown large in the panel
  std::string headline;
  std::string body;
};

/// The pieces and words the panels are made of (the game supplies them).
struct HouseAdLook {
  std::string shadeSprite;   // a plain white sprite, tinted to darken the screen
  std::string frameSprite;   // the panel behind picture and words
  std::string buttonSprite;  // buttons and plates
  std::string badge;         // marks the panel as an advertisement
  std::string closeCaption;
  std::string skipCaption;
  std::string countdown;        // interstitial count; "{n}" becomes the seconds left
  std::string rewardCountdown;  // rewarded count; "{n}" as above
  std::string rewardReady;      // rewarded, once the count ran out
  float interstitialSeconds = 5;
  float rewardedSeconds = 8;
  int sortingOrder = 1000;             // above every canvas of the game
  std::vector<std::string> closeKeys;  // keys that press the skip or close button on show
};

class HouseAdProvider : public AdProvider {
 public:
  HouseAdProvider(HouseAdLook look, std::vector<HouseAdCreative> creatives);

  void load(int adId, AdKind kind, const std::string& unitId, const AdRequest& request) override;
  void show(int adId) override;
  void destroy(int adId) override;

  /// Fills the "{n}" of a count text.
  static std::string withSeconds(const std::string& text, int seconds);

 private:
  struct Slot {
    AdKind kind;
    size_t creative;
    Ref<GameObject> panel;
  };
  GameObject* buildPanel(int adId, const Slot& slot);
  GameObject* buildBanner(const Slot& slot);

  HouseAdLook look_;
  std::vector<HouseAdCreative> creatives_;
  size_t next_ = 0;  // creatives take turns, so the game's random draws are left alone
  std::map<int, Slot> slots_;
};

}  // namespace qv
