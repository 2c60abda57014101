#include "engine/platform/browser.h"

#include <spawn.h>
#include <sys/wait.h>

#include "engine/core/log.h"

extern char** environ;

namespace qv {
namespace {
std::unique_ptr<BrowserOpener>& slot() {
  static std::unique_ptr<BrowserOpener> b = std::make_unique<SystemBrowser>();
  return b;
}
}  // namespace

bool BrowserOpener::isSafeWebAddress(const std::string& url) {
  const bool scheme = url.rfind("https://", 0) == 0 || url.rfind("http://", 0) == 0;
  if (!scheme || url.size() > 2048) return false;
  const size_t hostStart = url.find("://") + 3;
  if (hostStart >= url.size() || url[hostStart] == '/') return false;  // no host
  for (unsigned char ch : url) {
    if (ch <= 0x20 || ch == 0x7f) return false;
  }
  return true;
}

BrowserOpener& BrowserOpener::current() { return *slot(); }
void BrowserOpener::replace(std::unique_ptr<BrowserOpener> opener) {
  slot() = opener ? std::move(opener) : std::make_unique<SystemBrowser>();
}

bool SystemBrowser::open(const std::string& url) {
  if (!isSafeWebAddress(url)) {
    Log::write("refused to open address: " + url);
    return false;
  }
  pid_t pid = 0;
  std::string prog = "xdg-open";
  char* argv[] = {prog.data(), const_cast<char*>(url.c_str()), nullptr};
  if (posix_spawnp(&pid, "xdg-open", nullptr, nullptr, argv, environ) != 0) {
    Log::write("no browser opener (xdg-open) found for " + url);
    return false;
  }
  // Reap it later without blocking the frame: a zombie is harmless until then.
  waitpid(pid, nullptr, WNOHANG);
  return true;
}

bool RecordingBrowser::open(const std::string& url) {
  if (!isSafeWebAddress(url)) return false;
  opened.push_back(url);
  return true;
}

}  // namespace qv
