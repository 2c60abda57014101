#include <spawn.h>
#include <sys/wait.h>

#include <cerrno>
#include <thread>

#include "engine/core/log.h"
#include "engine/platform/browser.h"

extern char** environ;

namespace qv {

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
  // The opener usually hands the address to a browser and exits; a waiter
  // thread collects it so no finished child is left behind, without
  // blocking the frame.
  std::thread([pid] {
    while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
    }
  }).detach();
  return true;
}

}  // namespace qv
