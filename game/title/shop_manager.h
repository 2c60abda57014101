#pragma once
// The background shop: 54 backgrounds on three pages of 18 frames, bought once
// with points, one in use at a time (drawn behind the title and the run).
#include <string>
#include <vector>

#include "engine/core/component.h"
#include "engine/core/game_object.h"
#include "engine/core/ref.h"
#include "engine/present/audio_source.h"
#include "engine/present/sprite_renderer.h"
#include "engine/ui/ui_image.h"
#include "engine/ui/ui_text.h"
#include "game/run/scene_channel.h"

class MoneyManager;
class WakuManager;

class ShopManager : public qv::Behaviour, public BackgroundInUse {
 public:
  static constexpr int kBackgrounds = 54;
  static constexpr int kFrames = 18;

  std::vector<std::string> Backs;        // background pictures by number
  std::vector<std::string> BackSetumei;  // descriptions
  std::vector<int> BackMoney;            // prices in points
  std::vector<qv::Ref<qv::UIText>> IconTexts;
  std::vector<qv::Ref<WakuManager>> wakuManagers;
  qv::Ref<MoneyManager> moneyManager;
  std::vector<bool> isBuyBacks;     // owned flags by number
  qv::Ref<qv::UIImage> BackGround;  // preview of the tapped background
  qv::Ref<qv::UIText> Word, Word1, Word2;
  qv::Ref<WakuManager> ClickedIcon;
  int ClickedIconNum = 0;
  glm::vec2 OriginSize{1, 1}, BigSize{1, 1};  // frame scales at rest and tapped (scene values)
  std::string UseButton, BuyButton;           // the action button's two faces
  qv::Ref<qv::GameObject> Button;
  qv::Ref<qv::GameObject> ShopPanel;
  qv::Ref<qv::SpriteRenderer> startBack;
  qv::Ref<qv::AudioSource> pagemove, IconClick, UseAudio, BuyAudio, NoBuySound;

  void awake() override;

  void PageMoveRight();
  void PageMoveLeft();
  void BuyOrUse();
  void BuyBackGround();
  void UseBackGround();
  void AllBuyTransParent(int page);
  /// A frame was tapped (WakuManager forwards its taps here).
  void FrameTapped(WakuManager& frame);
  /// Opening and closing the panel (the title's shop button and its close button).
  void OpenShop();
  void CloseShop();

  int pageNum() const { return PageNum; }
  int selectedPage() const { return SelectedPage; }
  bool owned(int n) const { return n >= 0 && n < static_cast<int>(isBuyBacks.size()) && isBuyBacks[n]; }
  /// Empty when the tables are complete; otherwise what is missing.
  std::string checkTables() const;

 private:
  void movePage(int step);
  void showThumbnails();
  void setButtonFace(bool useFace);
  WakuManager* frame(int slot) const;
  static void play(const qv::Ref<qv::AudioSource>& a);
  int PageNum = 0;
  int MaxPage = 2;
  int SelectedPage = 0;
};
