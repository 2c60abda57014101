#pragma once
// The title scene's shop panel and loadout page.
#include "engine/core/scene.h"
#include "engine/present/sprite_renderer.h"
#include "game/title/shop_manager.h"

class ButtonManager;
class MoneyManager;

namespace scenes {
/// Builds the shop (manager on an object tagged "shop", panel hidden) and returns it.
ShopManager& buildShop(qv::Scene& scene, qv::GameObject& canvas, MoneyManager& money,
                       qv::SpriteRenderer& startBack);
/// The loadout page: tabs, the two icon lists and their paging.
void buildLoadoutPage(qv::GameObject& canvas, ButtonManager& bm);
}  // namespace scenes
