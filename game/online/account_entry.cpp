/*
 * Chooses the account screen from the session stored on the device, so no server reply is awaited.
 */
#include "game/online/account_entry.h"

#include "engine/core/engine.h"
#include "game/online/backend.h"

namespace online {

const char* accountSceneToOpen() { return Backend::instance().currentUser() ? "LogOut" : "Loginsignin"; }

void openAccountScene() { qv::engine().load(accountSceneToOpen()); }

}  // namespace online
