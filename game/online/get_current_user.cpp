#include "game/online/get_current_user.h"

#include "engine/core/log.h"
#include "game/online/backend.h"

void getCurrentUser::update() {
  currentUser = online::Backend::instance().currentUser();
  // No space after the colon with a name; the empty case reads as written.
  const std::string line = currentUser ? "CurrentUser:" + *currentUser : "CurrentUser: nothing";
  if (line != logged_) {
    logged_ = line;
    qv::Log::write(line);
  }
  if (auto* t = CurrentUser_Text.get())
    t->text = currentUser ? "ログイン中: " + *currentUser : "ログインしていません";
}
