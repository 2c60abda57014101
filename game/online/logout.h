#pragma once
// The log-out screen: names the logged-in user in the log on creation and
// logs out on its button, returning to "Loginsignin".
#include <optional>
#include <string>

#include "engine/core/component.h"

class Logout : public qv::Behaviour {
 public:
  void awake() override;
  /// The log-out button.
  void Logout_user();

 private:
  std::optional<std::string> currentUser;
};
