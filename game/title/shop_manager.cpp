/*
 * Lets the player page through the backgrounds, buy them with points and put one in use. A
 * background's number is 18 * page + slot, and the same 18 frames are renumbered through BackNum
 * when the page turns. A tap reaches FrameTapped, which keeps the number in ClickedIconNum; the
 * action button then reads it in BuyOrUse, which buys or applies it. PageNum is the page on show
 * and SelectedPage the page of the background in use, so a frame is highlighted only while the two
 * agree.
 */
#include "game/title/shop_manager.h"

#include <algorithm>

#include "engine/core/log.h"
#include "engine/store/device_storage.h"
#include "game/run/run_names.h"
#include "game/title/money_manager.h"
#include "game/title/waku_manager.h"

// Collects the names of tables that are too short, as in "Backs, BackMoney"; longer tables pass.
std::string ShopManager::checkTables() const {
  std::string missing;
  auto need = [&](size_t have, size_t want, const char* what) {
    if (have < want) missing += std::string(missing.empty() ? "" : ", ") + what;
  };
  need(Backs.size(), kBackgrounds, "Backs");
  need(BackSetumei.size(), kBackgrounds, "BackSetumei");
  need(BackMoney.size(), kBackgrounds, "BackMoney");
  need(isBuyBacks.size(), kBackgrounds, "isBuyBacks");
  need(IconTexts.size(), kFrames, "IconTexts");
  need(wakuManagers.size(), kFrames, "wakuManagers");
  return missing;
}

void ShopManager::play(const qv::Ref<qv::AudioSource>& a) {
  if (auto* s = a.get()) s->play();
}

// Gives null for a slot outside the list as well as for an empty reference, so callers test the
// result.
WakuManager* ShopManager::frame(int slot) const {
  return slot >= 0 && slot < static_cast<int>(wakuManagers.size()) ? wakuManagers[slot].get() : nullptr;
}

void ShopManager::awake() {
  qv::SaveStore& store = qv::DeviceStorage::saves();
  if (auto v = store.loadInt(key::SelectedPage)) SelectedPage = std::clamp(*v, 0, MaxPage);
  if (auto v = store.loadBoolArray(key::isBuyBacks)) {
    // A shorter saved array (an older or damaged save) keeps the scene's flags past its end.
    for (size_t i = 0; i < v->size() && i < isBuyBacks.size(); ++i) isBuyBacks[i] = (*v)[i];
  }
  if (auto v = store.loadInt(key::BackGroundNum)) BackGroundNum = *v;
  // A number with no picture falls back to 0, so indexing Backs with it needs only the test for an
  // empty table.
  if (BackGroundNum < 0 || BackGroundNum >= static_cast<int>(Backs.size())) BackGroundNum = 0;
  // The page of the background in use follows from its number; a page saved
  // from another page's view (older saves) would put the highlight elsewhere.
  SelectedPage = BackGroundNum / kFrames;

  if (auto* r = startBack.get(); r && !Backs.empty()) r->sprite = Backs[BackGroundNum];
  if (auto* p = ShopPanel.get()) p->setActive(false);
  for (int i = 0; i < static_cast<int>(IconTexts.size()); ++i) {
    if (auto* t = IconTexts[i].get()) t->text = std::to_string(i + 1);
  }
  showThumbnails();
  AllBuyTransParent(PageNum);
  // PageNum starts at 0, so only backgrounds 0 to 17 have a frame on show here, and for them
  // number and slot are equal.
  if (BackGroundNum <= 17) {
    if (WakuManager* w = frame(BackGroundNum)) w->ColorChange();
  }
}

void ShopManager::AllBuyTransParent(int page) {
  for (int i = 0; i < kFrames; ++i) {
    // Slot 3 on page 2 stands for 18 * 2 + 3 = 39. A number past the end of the flags counts as
    // not owned and gets 0.5.
    if (WakuManager* w = frame(i)) w->ColorTransParent(owned(kFrames * page + i) ? 1.0f : 0.5f);
  }
}

void ShopManager::PageMoveRight() { movePage(+1); }
void ShopManager::PageMoveLeft() { movePage(-1); }

void ShopManager::movePage(int step) {
  play(pagemove);
  // Without this, an unowned frame tapped again after a page turn would pass for a repeat tap in
  // FrameTapped, and ClickedIconNum would stay at 3 instead of becoming 21 for slot 3 on page 1.
  ClickedIcon = nullptr;
  PageNum += step;
  if (PageNum > MaxPage) PageNum = 0;
  if (PageNum < 0) PageNum = MaxPage;
  for (int i = 0; i < kFrames; ++i) {
    if (i < static_cast<int>(IconTexts.size())) {
      if (auto* t = IconTexts[i].get()) t->text = std::to_string(kFrames * PageNum + i + 1);
    }
    if (WakuManager* w = frame(i)) {
      // Must be set before showThumbnails runs, which picks each picture by BackNum.
      w->BackNum = kFrames * PageNum + i;
      w->ColorBack();
    }
  }
  if (PageNum == SelectedPage) {
    if (WakuManager* w = frame(BackGroundNum % kFrames)) w->ColorChange();
  }
  showThumbnails();
  AllBuyTransParent(PageNum);
}

void ShopManager::showThumbnails() {
  for (int i = 0; i < kFrames; ++i) {
    WakuManager* w = frame(i);
    if (w && w->BackNum >= 0 && w->BackNum < static_cast<int>(Backs.size()))
      w->ShowThumbnail(Backs[w->BackNum]);
  }
}

void ShopManager::setButtonFace(bool useFace) {
  if (qv::GameObject* b = Button.get()) {
    if (auto* img = b->getComponent<qv::UIImage>()) img->sprite = useFace ? UseButton : BuyButton;
    // Both faces may share a picture: the caption tells them apart.
    if (auto* caption = b->getComponentInChildren<qv::UIText>(true))
      caption->text = useFace ? "つかう" : "かう";
  }
}

void ShopManager::FrameTapped(WakuManager& w) {
  const int n = w.BackNum;
  if (n < 0 || n >= static_cast<int>(Backs.size())) return;
  play(IconClick);
  if (auto* t = Word.get(); t && n < static_cast<int>(BackSetumei.size())) t->text = BackSetumei[n];
  if (auto* t = Word2.get(); t && n < static_cast<int>(BackMoney.size()))
    t->text = std::to_string(BackMoney[n]);
  if (auto* img = BackGround.get()) img->sprite = Backs[n];
  if (auto* b = Button.get()) b->setActive(true);
  if (auto* t = Word1.get()) t->text = "ポイント";
  setButtonFace(owned(n));
  WakuManager* previous = ClickedIcon.get();
  if (previous != &w || owned(n)) {
    w.transform().setLocalScale({BigSize.x, BigSize.y, 0.0f});
    ClickedIconNum = n;
  }
  if (previous && previous != &w) previous->transform().setLocalScale({OriginSize.x, OriginSize.y, 0.0f});
  ClickedIcon = w;
}

void ShopManager::BuyOrUse() {
  if (owned(ClickedIconNum))
    UseBackGround();
  else
    BuyBackGround();
}

void ShopManager::BuyBackGround() {
  const int n = ClickedIconNum;
  MoneyManager* money = moneyManager.get();
  // A balance equal to the price is enough. A number without a price, or no money manager, is
  // refused with the same sound as too few points.
  if (!money || n < 0 || n >= static_cast<int>(BackMoney.size()) ||
      money->GetTotalMoney() < static_cast<float>(BackMoney[n])) {
    play(NoBuySound);
    return;
  }
  play(BuyAudio);
  setButtonFace(true);
  for (int i = 0; i < kFrames; ++i) {
    if (i == BackGroundNum % kFrames) continue;
    if (WakuManager* w = frame(i)) w->ColorBack();
  }
  isBuyBacks[n] = true;
  qv::DeviceStorage::saves().saveBoolArray(key::isBuyBacks, isBuyBacks);
  AllBuyTransParent(PageNum);
  // This lowers the total and starts the label counting down but stores nothing, so SaveTotalMoney
  // has to follow.
  money->ReduceTotalMoney(BackMoney[n]);
  money->SaveTotalMoney();
}

void ShopManager::UseBackGround() {
  play(UseAudio);
  if (ClickedIconNum < 0 || ClickedIconNum >= static_cast<int>(Backs.size())) return;
  BackGroundNum = ClickedIconNum;
  // The tapped frame may be on another page than the one on show now.
  SelectedPage = BackGroundNum / kFrames;
  // The background and its page are saved together.
  const int back = BackGroundNum, page = SelectedPage;
  qv::DeviceStorage::saves().update([back, page](qv::SaveStore& s) {
    s.saveInt(key::BackGroundNum, back);
    s.saveInt(key::SelectedPage, page);
  });
  if (auto* r = startBack.get()) r->sprite = Backs[BackGroundNum];
  for (int i = 0; i < kFrames; ++i) {
    if (WakuManager* w = frame(i)) w->ColorBack();
  }
  AllBuyTransParent(PageNum);
  // ClickedIconNum outlives a page turn: tap 20, turn to page 2 and press the button, and
  // SelectedPage becomes 1, so no frame on show is highlighted.
  if (PageNum == SelectedPage) {
    if (WakuManager* w = frame(BackGroundNum % kFrames)) w->ColorChange();
  }
}

void ShopManager::OpenShop() {
  if (auto* p = ShopPanel.get()) p->setActive(true);
}

void ShopManager::CloseShop() {
  if (auto* p = ShopPanel.get()) p->setActive(false);
}
