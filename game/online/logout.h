#pragma once
// The log-out screen: names the logged-in user in the log on creation and
// logs out on its button, returning to "Loginsignin". The button is out of
// play while the request is in flight.
#include <optional>
#include <string>

#include "engine/core/component.h"
#include "engine/core/ref.h"
#include "engine/ui/ui_button.h"

class Logout : public qv::Behaviour {
 public:
  void awake() override;
  /// The log-out button.
  void Logout_user();
  qv::Ref<qv::UIButton> LogoutB;

 private:
  std::optional<std::string> currentUser;
};
