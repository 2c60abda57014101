#include "game/online/get_current_user.h"

#include "game/online/backend.h"

void getCurrentUser::update() {
  currentUser = online::Backend::instance().currentUser();
  auto* t = CurrentUser_Text.get();
  if (!t) return;
  // No space after the colon with a name; the empty case reads as written.
  t->text = currentUser ? "CurrentUser:" + *currentUser : "CurrentUser: nothing";
}
