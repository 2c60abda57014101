#pragma once
// Opens a web address in the system browser. Only http and https addresses
// without spaces or control characters are passed on, and the opener is
// started directly (no shell), so an address can never become a command.
#include <memory>
#include <string>
#include <vector>

namespace qv {

class BrowserOpener {
 public:
  virtual ~BrowserOpener() = default;
  /// False when the address is refused or the opener could not be started.
  virtual bool open(const std::string& url) = 0;

  static bool isSafeWebAddress(const std::string& url);
  /// The process's opener (the system one unless replaced).
  static BrowserOpener& current();
  static void replace(std::unique_ptr<BrowserOpener> opener);
};

/// The system browser: xdg-open with the address as its only argument on the
/// desktop, a new tab in a page.
class SystemBrowser : public BrowserOpener {
 public:
  bool open(const std::string& url) override;
};

/// Records addresses instead of opening them (tests, headless runs).
class RecordingBrowser : public BrowserOpener {
 public:
  bool open(const std::string& url) override;
  std::vector<std::string> opened;
};

}  // namespace qv
