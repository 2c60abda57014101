/*
 * Logs out through the shared Backend and changes scene only once it reports no error. On creation
 * it reads the remembered user first and then asks the server, so the name logged is the device's
 * own.
 */
#include "game/online/logout.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "engine/core/ref.h"
#include "game/online/backend.h"
#include "game/run/run_names.h"

void Logout::awake() {
  currentUser = online::Backend::instance().currentUser();
  if (currentUser)
    qv::Log::write("ログイン中のユーザー: " + *currentUser);
  else
    qv::Log::write("未ログインまたは取得に失敗");
  // The screen's user line follows if the server has ended the session meanwhile.
  online::Backend::instance().refreshCurrentUser();
}

void Logout::Logout_user() {
  qv::Ref<Logout> self(this);
  qv::Ref<qv::UIButton> button = LogoutB;
  if (auto* b = button.get()) b->interactable = false;
  online::Backend::instance().logOut([self, button](const std::optional<std::string>& error) {
    // Runs before the error check, so a failed log-out can be tried again.
    if (auto* b = button.get()) b->interactable = true;
    if (error) {
      qv::Log::write("ログアウトに失敗: " + *error);
      return;
    }
    qv::Log::write("ログアウトに成功");
    if (self.get()) qv::engine().load(scene::Loginsignin);
  });
}
