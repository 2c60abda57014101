#pragma once
// The log-in / sign-up screen: sends the entered name and password as they
// are and shows the backend's answer in Debug_Text. An empty name or password
// is refused on the spot, and one request at a time is in flight: the buttons
// are out of play and the text says it waits. A log-in that succeeds
// opens "LogOut"; a sign-up that succeeds stays here and does not log in.
#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"
#include "engine/ui/ui_input_field.h"
#include "engine/ui/ui_text.h"

class Loginsignin : public qv::Behaviour {
 public:
  qv::Ref<qv::UIInputField> UserName;
  qv::Ref<qv::UIInputField> PassWord;
  qv::Ref<qv::UIText> Debug_Text;
  /// The two buttons, out of play while a request is in flight.
  qv::Ref<qv::UIButton> LoginB, SigninB;

  /// The log-in button.
  void Login();
  /// The sign-up button.
  void Signin();

 private:
  void show(const std::string& text);
  std::string entered(const qv::Ref<qv::UIInputField>& field) const;
  /// False (and says what is missing) unless both fields hold something and
  /// nothing is in flight; true marks the request as sent.
  bool beginRequest();
  void endRequest();
  bool busy_ = false;
};
