/*
 * Finds the tagged skill executor when enabled, or again on a tap if still unset, and fires
 * skillNum; without one the tap does nothing.
 */
#include "game/skills/use_skill_manager.h"

#include "engine/core/engine.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/skill_names.h"

void UseSkillManager::onEnable() {
  if (qv::GameObject* o = qv::engine().findWithTag(tag::SkillManager)) {
    setSkillManager = o->getComponent<SetSkillManager>();
  }
}

void UseSkillManager::OnClick() {
  if (!setSkillManager) onEnable();  // the executor may wake after the button
  if (SetSkillManager* s = setSkillManager.get()) s->UseSkill(skillNum);
}
