#pragma once
// A behaviour's precondition that fails soft. Game code throws nothing, so a step
// that cannot do its job without something it looked up says which object went
// without what, and the caller returns (or winds itself up):
//   if (!qv::require(hp, gameObject(), "HPmanager to end the run")) return;
// Meant for one-off steps (creation, a button): a per-frame caller would repeat the line.
#include <string_view>

namespace qv {

class GameObject;

/// Returns `present`; when it is false, first logs "<object name>: stopped, no <what>".
bool require(bool present, const GameObject& who, std::string_view what);

}  // namespace qv
