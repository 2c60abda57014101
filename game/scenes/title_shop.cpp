#include "game/scenes/title_shop.h"

#include "engine/core/log.h"
#include "engine/present/audio_source.h"
#include "game/scenes/backgrounds.h"
#include "game/scenes/scene_build.h"
#include "game/scenes/ui_build.h"
#include "game/title/money_manager.h"
#include "game/title/title_names.h"
#include "game/title/waku_manager.h"

using namespace qv;
using namespace scenes::ui;

namespace scenes {
namespace {

struct ShopValues {
  glm::vec2 OriginSize{1, 1};
  glm::vec2 BigSize{1.12f, 1.12f};  // a tapped frame stands out a little
  glm::vec2 frameSize{150, 100};    // 6 x 3 grid on the left half of the panel
  glm::vec2 gridOrigin{-790, 150};
  glm::vec2 gridStep{165, -130};
  // The panel fits between the two plates at the top (the balance stays in
  // sight while buying) and the menu bar at the bottom (which is not cut).
  glm::vec2 panelSize{1800, 760};
  glm::vec2 panelAt{0, -5};
  const char* BuyButton = "btn_wide";
  const char* UseButton = "btn_wide";
};

}  // namespace

ShopManager& buildShop(Scene& scene, GameObject& canvas, MoneyManager& money, SpriteRenderer& startBack) {
  const ShopValues v;
  GameObject& shopObj = scene.create(object::Shop);
  shopObj.setTag(tag::shop);
  auto& shop = shopObj.addComponent<ShopManager>();
  for (const auto& b : backgrounds()) {
    shop.Backs.push_back(b.sprite);
    shop.BackSetumei.push_back(b.description);
    shop.BackMoney.push_back(b.price);
  }
  shop.isBuyBacks.assign(ShopManager::kBackgrounds, false);
  shop.isBuyBacks[0] = true;  // the first background comes with the game
  shop.moneyManager = money;
  shop.startBack = startBack;
  shop.OriginSize = v.OriginSize;
  shop.BigSize = v.BigSize;
  shop.BuyButton = v.BuyButton;
  shop.UseButton = v.UseButton;
  shop.pagemove = soundSource(shopObj, "PageMove", "tap");
  shop.IconClick = soundSource(shopObj, "IconClick", "tap");
  shop.UseAudio = soundSource(shopObj, "UseAudio", "itemget");
  shop.BuyAudio = soundSource(shopObj, "BuyAudio", "buy");
  shop.NoBuySound = soundSource(shopObj, "NoBuySound", "error");

  // A shade over the title catches every touch outside the panel.
  GameObject& shade = modalShade(canvas, "ShopPanel", kShade);
  shop.ShopPanel = shade;
  GameObject& panel = image(shade, "ShopWindow", "panel", kCentre, v.panelAt, v.panelSize).gameObject();
  panelHeading(panel, "ShopHeading", "ショップ", v.panelSize);
  for (int i = 0; i < ShopManager::kFrames; ++i) {
    const glm::vec2 at = v.gridOrigin + glm::vec2((i % 6) * v.gridStep.x, (i / 6) * v.gridStep.y);
    UIButton& frame =
        button(panel, object::Waku + std::to_string(i), "thumb_frame", "", kCentre, at, v.frameSize, nullptr);
    auto& waku = frame.gameObject().addComponent<WakuManager>();
    waku.BackNum = i;  // frame i starts on background i
    waku.thumbnail = image(frame.gameObject(), "Thumb", "", kCentre, {0, 0}, v.frameSize - glm::vec2(18, 18));
    frame.onClick.push_back(call(waku, &WakuManager::OnClick));
    shop.wakuManagers.emplace_back(waku);
    // The number sits in the frame's corner, over the picture.
    shop.IconTexts.emplace_back(
        label(frame.gameObject(), "IconText", std::to_string(i + 1), kBottomLeft, {8, 4}, 30, {56, 40}));
  }
  // Right half: the preview under the header band, then description, price and the action.
  shop.BackGround = image(panel, "Preview", "bg_00", kCentre, {520, 100}, {480, 270});
  UIText& word = label(panel, "Word", "", kCentre, {520, -95}, 34, {700, 100});
  word.align = UIText::Align::Left;
  word.color = kInk;
  shop.Word = word;
  UIText& word1 = label(panel, "Word1", "", kCentre, {400, -185}, 36, {220, 60});
  UIText& word2 = label(panel, "Word2", "", kCentre, {600, -185}, 44, {240, 60});
  word1.color = word2.color = kInk;
  shop.Word1 = word1;
  shop.Word2 = word2;
  UIButton& action = button(panel, object::BuyOrUseB, v.BuyButton, "かう", kCentre, {520, -285}, {400, 110},
                            call(shop, &ShopManager::BuyOrUse));
  shop.Button = action.gameObject();
  action.gameObject().setActive(false);
  button(panel, object::PageLeftB, "btn_left", "", kCentre, {-820, -280}, {110, 110},
         call(shop, &ShopManager::PageMoveLeft));
  button(panel, object::PageRightB, "btn_right", "", kCentre, {-100, -280}, {110, 110},
         call(shop, &ShopManager::PageMoveRight));
  button(panel, object::ShopClose, "btn_wide", "とじる", kCentre, {-460, -280}, {320, 110},
         call(shop, &ShopManager::CloseShop))
      .keys = kCloseKeys;

  if (const std::string missing = shop.checkTables(); !missing.empty()) {
    Log::write("shop template incomplete: " + missing);
  }
  return shop;
}

}  // namespace scenes
