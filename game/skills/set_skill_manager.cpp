#include "game/skills/set_skill_manager.h"

#include "game/title/shop_manager.h"

void SetSkillManager::awake() {
  const int n = ShopManager::BackGroundNum;
  if (auto* back = BackGround.get(); back && n >= 0 && n < static_cast<int>(Backs.size())) back->sprite = Backs[n];
}
