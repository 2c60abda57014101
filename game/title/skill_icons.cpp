/*
 * Turns taps on a loadout icon into a preview on the first and equipping on the second, both
 * carried out by SkillManager.
 */
#include "game/title/skill_icons.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/require.h"
#include "game/skills/skill_names.h"
#include "game/title/skill_manager.h"

void SkillIcons::awake() {
  skillIcons = *this;
  resolve();
}

void SkillIcons::resolve() {
  if (skillManager) return;
  if (qv::GameObject* o = qv::engine().findWithTag(tag::SkillManager))
    skillManager = o->getComponent<SkillManager>();
}

void SkillIcons::OnClick() {
  if (isWakuIn) return;
  // The log line tools look for, wanted exactly as it stands.
  qv::Log::write("1");
  resolve();
  SkillManager* m = skillManager.get();
  if (!qv::require(m, gameObject(), "SkillManager to show or equip the icon")) return;
  ++ClickedCount;
  // SizeChange branches on the count, so it is raised first: 1 enlarges the icon, 2 restores its
  // size before Equip.
  m->SizeChange(*this, skillType);
  if (ClickedCount != 2) return;
  m->Equip(*this);
  isWakuIn = true;
  ClickedCount = 0;
}
