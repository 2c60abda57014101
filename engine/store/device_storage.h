#pragma once
// Where the game keeps its files on this device, and the process's save store.
// The folder is the user's data folder (XDG_DATA_HOME/quiver, else
// ~/.local/share/quiver) unless a run names another.
#include <memory>
#include <string>

#include "engine/store/save_store.h"

namespace qv {

class DeviceStorage {
 public:
  /// Uses `dir` for every file the game writes; empty goes back to the default.
  /// Closes a store opened in the old folder.
  static void setDataDir(const std::string& dir);
  static std::string dataDir();
  /// Whether files can be made in the data folder (making it if needed); the
  /// system's reason in `why` when not.
  static bool checkWritable(std::string& why);
  /// The save store, opened on first use and kept for the process.
  static SaveStore& saves();
  /// Closes the store (it reopens on next use).
  static void close();
};

}  // namespace qv
