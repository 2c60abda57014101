#pragma once
// The title scene's loadout page: tabs, the two icon lists and their paging,
// the two equipped slots, the description and the pending-change prompt.
#include "engine/core/scene.h"

class ButtonManager;
class SkillManager;

namespace scenes {
/// Builds the page (hidden) and its controller on an object tagged "SkillManager".
SkillManager& buildLoadoutPage(qv::Scene& scene, qv::GameObject& canvas, ButtonManager& bm);
}  // namespace scenes
