#include "game/title/waku_manager.h"

#include "engine/core/engine.h"
#include "game/title/shop_manager.h"
#include "game/title/title_names.h"

void WakuManager::awake() { resolve(); }

void WakuManager::resolve() {
  // The shop may wake after its frames (or hide them before they wake): look
  // both up again whenever they are still missing.
  if (!shopManager_) {
    if (qv::GameObject* shop = qv::engine().findWithTag(tag::shop))
      shopManager_ = shop->getComponent<ShopManager>();
  }
  if (!image_) image_ = gameObject().getComponent<qv::UIImage>();
}

void WakuManager::OnClick() {
  resolve();
  if (ShopManager* shop = shopManager_.get()) shop->FrameTapped(*this);
}

void WakuManager::ColorChange() {
  resolve();
  if (auto* img = image_.get()) img->color = {1, 1, 0, 1};
}

void WakuManager::ColorBack() {
  resolve();
  if (ShopManager* shop = shopManager_.get()) {
    transform().setLocalScale({shop->OriginSize.x, shop->OriginSize.y, 0.0f});
  }
  if (auto* img = image_.get()) img->color = {1, 1, 1, 1};
}

void WakuManager::ColorTransParent(float a) {
  resolve();
  if (auto* img = image_.get()) img->color.a = a;
  if (auto* t = thumbnail.get()) t->color.a = a;  // a background not owned looks faded
}

void WakuManager::ShowThumbnail(const std::string& sprite) {
  if (auto* t = thumbnail.get()) t->sprite = sprite + "_thumb";
}
