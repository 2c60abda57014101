/*
 * Sends the two input fields to the backend and reports the answer. In both callbacks an empty
 * error means success. The log line is written whether or not the screen still exists, while the
 * text and the scene change need a live screen, which is looked up through a Ref.
 */
#include "game/online/loginsignin.h"

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "game/online/backend.h"
#include "game/run/run_names.h"

// A field that is not set reads as empty text, and the request is still sent with it.
std::string Loginsignin::entered(const qv::Ref<qv::UIInputField>& field) const {
  const auto* f = field.get();
  return f ? f->text : std::string();
}

void Loginsignin::show(const std::string& text) {
  if (auto* t = Debug_Text.get()) t->text = text;
}

void Loginsignin::Signin() {
  const std::string name = entered(UserName);
  qv::Log::write(name);
  qv::Ref<Loginsignin> self(this);
  online::Backend::instance().signUp(
      name, entered(PassWord), [self](const std::optional<std::string>& error) {
        const std::string line = error ? "新規登録に失敗: " + *error : "新規登録に成功";
        qv::Log::write(line);
        if (auto* s = self.get()) s->show(line);
      });
}

void Loginsignin::Login() {
  const std::string name = entered(UserName);
  qv::Log::write(name);
  qv::Ref<Loginsignin> self(this);
  online::Backend::instance().logIn(name, entered(PassWord), [self](const std::optional<std::string>& error) {
    if (error) {
      const std::string line = "ログインに失敗: " + *error;
      qv::Log::write(line);
      if (auto* s = self.get()) s->show(line);
      return;
    }
    qv::Log::write("ログインに成功！");
    // Looked up again for the scene change below, so a player who has left this screen is not
    // pulled to another one.
    if (auto* s = self.get()) s->show("ログインに成功");
    // The session is remembered either way; only a screen still showing moves on.
    if (self.get()) qv::engine().load(scene::LogOut);
  });
}
