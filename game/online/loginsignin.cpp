/*
 * Sends the typed name and password to the backend and shows its answer. Signin and Login share
 * one path: beginRequest checks the fields and locks the screen, the backend call runs, and its
 * callback calls endRequest before showing the result. The callbacks hold a Ref and test it,
 * because the reply can come after this component is gone.
 */
#include "game/online/loginsignin.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/online/backend.h"
#include "game/run/run_names.h"

std::string Loginsignin::entered(const qv::Ref<qv::UIInputField>& field) const {
  const auto* f = field.get();
  // A field that is not set reads as empty, so beginRequest refuses it like one left blank.
  return f ? f->text : std::string();
}

void Loginsignin::show(const std::string& text) {
  if (auto* t = Debug_Text.get()) t->text = text;
}

bool Loginsignin::beginRequest() {
  // Refuses silently, leaving the waiting text on screen.
  if (busy_) return false;
  if (entered(UserName).empty()) {
    show("ユーザー名を入力してください");
    return false;
  }
  if (entered(PassWord).empty()) {
    show("パスワードを入力してください");
    return false;
  }
  // Set only after both checks, so a refusal locks nothing. From here the caller must reach
  // endRequest, or the buttons stay off.
  busy_ = true;
  for (auto* b : {LoginB.get(), SigninB.get()})
    if (b) b->interactable = false;
  show("通信中...");
  return true;
}

void Loginsignin::endRequest() {
  busy_ = false;
  for (auto* b : {LoginB.get(), SigninB.get()})
    if (b) b->interactable = true;
}

void Loginsignin::Signin() {
  if (!beginRequest()) return;
  const std::string name = entered(UserName);
  qv::Log::write(name);
  qv::Ref<Loginsignin> self(this);
  online::Backend::instance().signUp(
      name, entered(PassWord), [self](const std::optional<std::string>& error) {
        const std::string line = error ? "新規登録に失敗: " + *error : "新規登録に成功";
        qv::Log::write(line);
        if (auto* s = self.get()) {
          s->endRequest();
          s->show(line);
        }
      });
}

void Loginsignin::Login() {
  if (!beginRequest()) return;
  const std::string name = entered(UserName);
  qv::Log::write(name);
  qv::Ref<Loginsignin> self(this);
  online::Backend::instance().logIn(name, entered(PassWord), [self](const std::optional<std::string>& error) {
    // Comes before the error branch so that both outcomes unlock the screen.
    if (auto* s = self.get()) s->endRequest();
    if (error) {
      const std::string line = "ログインに失敗: " + *error;
      qv::Log::write(line);
      if (auto* s = self.get()) s->show(line);
      return;
    }
    qv::Log::write("ログインに成功！");
    if (auto* s = self.get()) s->show("ログインに成功");
    // The session is remembered either way; only a screen still showing moves on.
    if (self.get()) qv::engine().load(scene::LogOut);
  });
}
