#include "game/title/skill_icons.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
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
  qv::Log::write("1");
  resolve();
  SkillManager* m = skillManager.get();
  ++ClickedCount;
  if (m) m->SizeChange(*this, skillType);
  if (ClickedCount != 2) return;
  if (m) m->Equip(*this);
  isWakuIn = true;
  ClickedCount = 0;
}
