#pragma once
// The title scene's shop panel.
#include "engine/core/scene.h"
#include "engine/present/sprite_renderer.h"
#include "game/title/shop_manager.h"

class MoneyManager;

namespace scenes {
/// Builds the shop (manager on an object tagged "shop", panel hidden) and returns it.
ShopManager& buildShop(qv::Scene& scene, qv::GameObject& canvas, MoneyManager& money,
                       qv::SpriteRenderer& startBack);
}  // namespace scenes
