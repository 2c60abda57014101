/*
 * Passes a precondition's result through, building and logging a message only when it failed.
 */
#include "engine/core/require.h"

#include <string>

#include "engine/core/game_object.h"
#include "engine/core/log.h"

namespace qv {

bool require(bool present, const GameObject& who, std::string_view what) {
  if (present) return true;
  Log::write(who.name() + ": stopped, no " + std::string(what));
  return false;
}

}  // namespace qv
