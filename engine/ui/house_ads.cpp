/*
 * Fills ad requests from the game's own creatives and builds the panels that show them. load()
 * gives an ad id a slot with a creative, show() builds a panel or banner for that slot in the last
 * scene, and destroy() takes it down and forgets the slot. All of them meet in slots_, keyed by ad
 * id, so show() without an earlier load() only reports a close. A full-screen panel carries a
 * HouseAdPanel, which the buttons built here call for skip and close; a banner has no such
 * behaviour and no buttons.
 */
#include "engine/ui/house_ads.h"

#include "engine/core/engine.h"
#include "engine/ui/house_ad_panel.h"
#include "engine/ui/rect_transform.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_element.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"

namespace qv {
namespace {

UIText& text(GameObject& parent, const std::string& name, const std::string& words, glm::vec2 anchor,
             glm::vec2 pos, glm::vec2 size, float fontSize, glm::vec4 colour = {1, 1, 1, 1}) {
  auto& t = anchoredText(parent, name, words, anchor, pos, size, fontSize);
  t.color = colour;
  return t;
}

// An image with an optional centred caption of the same size. Empty words create no text object,
// which lets a caller add its own and keep hold of it, as the countdown does.
GameObject& plate(GameObject& parent, const std::string& name, const std::string& sprite,
                  const std::string& words, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size, float fontSize) {
  GameObject& o = anchoredElement(parent, name, anchor, pos, size);
  o.addComponent<UIImage>().sprite = sprite;
  if (!words.empty()) text(o, name + "Text", words, {0.5f, 0.5f}, {0, 0}, size, fontSize);
  return o;
}

constexpr glm::vec4 kInk{0.17f, 0.18f, 0.26f, 1};

}  // namespace

HouseAdProvider::HouseAdProvider(HouseAdLook look, std::vector<HouseAdCreative> creatives)
    : look_(std::move(look)), creatives_(std::move(creatives)) {}

// Replaces the first "{n}" only; 3 is the length of that marker. "Skip in {n}" with 5 gives "Skip
// in 5", and words without the marker come back unchanged.
std::string HouseAdProvider::withSeconds(const std::string& words, int seconds) {
  std::string out = words;
  const size_t at = out.find("{n}");
  if (at != std::string::npos) out.replace(at, 3, std::to_string(seconds));
  return out;
}

void HouseAdProvider::load(int adId, AdKind kind, const std::string&, const AdRequest&) {
  // Must come before the modulo below, which would divide by zero with no creatives.
  if (creatives_.empty()) {
    AdEvents::failedToLoad(adId, "no fill");
    return;
  }
  // The panels are the game's own: nothing to fetch, so a load fills at once.
  slots_[adId] = Slot{kind, next_++ % creatives_.size(), {}};
  AdEvents::loaded(adId);
}

void HouseAdProvider::show(int adId) {
  auto it = slots_.find(adId);
  if (it == slots_.end() || !Engine::hasCurrent() || engine().scenes().empty()) {
    AdEvents::closed(adId);  // nowhere to show it: the viewer gets straight back
    return;
  }
  // A reference into the map, so the panel stored below is the one destroy() later finds under the
  // same id.
  Slot& slot = it->second;
  GameObject* panel = slot.kind == AdKind::Banner ? buildBanner(slot) : buildPanel(adId, slot);
  slot.panel.reset(panel);
  AdEvents::opening(adId);
}

void HouseAdProvider::destroy(int adId) {
  auto it = slots_.find(adId);
  if (it == slots_.end()) return;
  // Null when the ad was loaded but not shown, or when its panel has already gone; then only the
  // slot is left to remove.
  if (GameObject* p = it->second.panel.get()) {
    if (auto* behaviour = p->getComponent<HouseAdPanel>())
      behaviour->dismiss();
    else
      engine().destroy(p);
  }
  slots_.erase(it);
}

GameObject* HouseAdProvider::buildPanel(int adId, const Slot& slot) {
  const HouseAdCreative& c = creatives_[slot.creative];
  const bool rewarded = slot.kind == AdKind::Rewarded;
  Engine& e = engine();
  // Last object of the last scene: drawn over everything and hit first.
  GameObject& root = e.scenes().back()->create("AdOverlay");
  auto& canvas = root.addComponent<Canvas>();
  canvas.sortingOrder = look_.sortingOrder;

  // The shade takes every tap that misses the panel's own buttons.
  GameObject& shade = anchoredElement(root, "AdShade", {0.5f, 0.5f}, {0, 0}, {0, 0});
  // The element is made with zero size; anchors from corner to corner stretch it over the whole
  // root.
  auto& shadeRect = *shade.getComponent<RectTransform>();
  shadeRect.anchorMin = {0, 0};
  shadeRect.anchorMax = {1, 1};
  auto& shadeImage = shade.addComponent<UIImage>();
  shadeImage.sprite = look_.shadeSprite;
  shadeImage.color = {0.06f, 0.07f, 0.12f, 0.94f};
  // No click handler is attached: the button exists to be what a stray tap reaches.
  shade.addComponent<UIButton>();

  GameObject& frame = anchoredElement(root, "AdFrame", {0.5f, 0.5f}, {0, -30}, {1480, 900});
  frame.addComponent<UIImage>().sprite = look_.frameSprite;
  text(frame, "AdHeadline", c.headline, {0.5f, 1}, {0, -30}, {1380, 110}, 60);
  auto& picture =
      anchoredElement(frame, "AdPicture", {0.5f, 0.5f}, {0, -10}, {1240, 480}).addComponent<UIImage>();
  picture.sprite = c.picture;
  picture.preserveAspect = true;
  text(frame, "AdBody", c.body, {0.5f, 0}, {0, 60}, {1340, 100}, 40, kInk);

  plate(root, "AdBadge", look_.buttonSprite, look_.badge, {0, 1}, {40, -30}, {160, 80}, 36);
  // Made without words so that the text can be added separately and handed to the panel, which
  // rewrites it. A rewarded count gets a wider plate, 620 against 420, with its text 20 narrower
  // in both cases.
  GameObject& count = plate(root, "AdCountdown", look_.buttonSprite, "", {1, 1}, {-370, -30},
                            {rewarded ? 620.0f : 420.0f, 90}, 40);
  auto& countText =
      text(count, "AdCountdownText", "", {0.5f, 0.5f}, {0, 0}, {rewarded ? 600.0f : 400.0f, 90}, 38);

  auto& panel = root.addComponent<HouseAdPanel>();
  panel.adId = adId;
  panel.rewarded = rewarded;
  panel.remaining = rewarded ? look_.rewardedSeconds : look_.interstitialSeconds;
  panel.countdownText = rewarded ? look_.rewardCountdown : look_.countdown;
  panel.readyText = rewarded ? look_.rewardReady : "";
  panel.countdown = countText;
  panel.countdownPlate = count;
  // The click handlers keep this Ref rather than a pointer, so a click that comes after the panel
  // has gone does nothing.
  Ref<HouseAdPanel> self(panel);
  auto button = [&](const std::string& name, const std::string& caption,
                    void (HouseAdPanel::*fn)()) -> GameObject& {
    // Both buttons get the same place, size and keys, so they are meant to be on show one at a
    // time.
    GameObject& b = plate(root, name, look_.buttonSprite, caption, {1, 1}, {-40, -25}, {300, 100}, 40);
    auto& ui = b.addComponent<UIButton>();
    ui.keys = look_.closeKeys;
    ui.onClick.push_back([self, fn] {
      if (auto* p = self.get()) (p->*fn)();
    });
    return b;
  };
  panel.skipButton = button("AdSkipB", look_.skipCaption, &HouseAdPanel::skip);
  panel.closeButton = button("AdCloseB", look_.closeCaption, &HouseAdPanel::close);
  // Comes last, so whatever runs as the tree goes live finds the panel's fields and both buttons
  // already set.
  e.goLive(root);
  return &root;
}

// A banner has no countdown and no close button, so it stays until destroy() removes it or its
// scene goes. The strip is the standard size times four: 320 x 50 becomes 1280 x 200.
GameObject* HouseAdProvider::buildBanner(const Slot& slot) {
  const HouseAdCreative& c = creatives_[slot.creative];
  Engine& e = engine();
  GameObject& root = e.scenes().back()->create("AdBanner");
  root.addComponent<Canvas>().sortingOrder = look_.sortingOrder;
  // A standard banner is 320 x 50 points; at the canvas's scale that is a strip this size.
  GameObject& strip =
      plate(root, "AdBannerStrip", look_.buttonSprite, "", {0.5f, 1}, {0, 0}, {1280, 200}, 40);
  text(strip, "AdBannerText", look_.badge + "  " + c.headline, {0.5f, 0.5f}, {0, 0}, {1200, 120}, 44);
  e.goLive(root);
  return &root;
}

}  // namespace qv
