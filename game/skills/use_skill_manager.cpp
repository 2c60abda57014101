/*
 * Turns a button's click into UseSkill() with the button's number. The executor is found by tag on
 * enabling, and sought again at a click if none is held.
 */
#include "game/skills/use_skill_manager.h"

#include "engine/core/engine.h"
#include "engine/core/require.h"
#include "game/skills/set_skill_manager.h"
#include "game/skills/skill_names.h"

void UseSkillManager::onEnable() {
  if (qv::GameObject* o = qv::engine().findWithTag(tag::SkillManager)) {
    setSkillManager = o->getComponent<SetSkillManager>();
  }
}

void UseSkillManager::OnClick() {
  if (!setSkillManager) onEnable();  // the executor may wake after the button
  SetSkillManager* s = setSkillManager.get();
  if (!qv::require(s, gameObject(), "SetSkillManager for the skill")) return;
  s->UseSkill(skillNum);
}
