/*
 * Works out the data folder afresh on each request and opens the save store there on first use,
 * keeping the folder override and the store in one shared state.
 */
#include "engine/store/device_storage.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>

namespace qv {
namespace {
struct State {
  std::string dir;
  std::unique_ptr<SaveStore> store;
};
State& state() {
  static State s;
  return s;
}
}  // namespace

void DeviceStorage::setDataDir(const std::string& dir) {
  state().store.reset();
  state().dir = dir;
}

std::string DeviceStorage::dataDir() {
  if (!state().dir.empty()) return state().dir;
  // A relative XDG_DATA_HOME such as "data" is skipped and HOME is tried next.
  if (const char* xdg = std::getenv("XDG_DATA_HOME"); xdg && *xdg == '/') return std::string(xdg) + "/quiver";
  if (const char* home = std::getenv("HOME"); home && *home)
    return std::string(home) + "/.local/share/quiver";
  return (std::filesystem::temp_directory_path() / "quiver").string();
}

bool DeviceStorage::checkWritable(std::string& why) {
  const std::string dir = dataDir();
  std::error_code ec;
  std::filesystem::create_directories(dir, ec);
  if (ec) {
    why = ec.message();
    return false;
  }
  std::string probe = dir + "/.write-test-XXXXXX";
  // mkstemp overwrites the six X's in place, so probe then holds the real name that unlink needs.
  const int fd = ::mkstemp(probe.data());
  if (fd < 0) {
    why = std::strerror(errno);
    return false;
  }
  ::close(fd);
  ::unlink(probe.c_str());
  return true;
}

SaveStore& DeviceStorage::saves() {
  auto& s = state();
  if (!s.store) s.store = std::make_unique<SaveStore>(dataDir() + "/save.db");
  return *s.store;
}

// Destroying the store first tries to write its waiting saves; references handed out by saves()
// dangle afterwards.
void DeviceStorage::close() { state().store.reset(); }

}  // namespace qv
