#pragma once
// The device save store: typed values under string keys in one SQLite file.
// Every save is one transaction (WAL, synchronous=FULL), so a crash or power
// loss leaves the last committed values. A corrupt or foreign file is moved
// aside with a log line and the store starts empty.
#include <optional>
#include <string>
#include <vector>

struct sqlite3;

namespace qv {

class SaveStore {
 public:
  /// Opens (creating if needed) the store at `path`. Never throws: when the
  /// file cannot be opened at all the store works in memory and says so in the log.
  explicit SaveStore(const std::string& path);
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  bool hasKey(const std::string& key) const;
  std::optional<int> loadInt(const std::string& key) const;
  std::optional<float> loadFloat(const std::string& key) const;
  std::optional<std::vector<bool>> loadBoolArray(const std::string& key) const;
  /// Each save commits at once; false (with a log line) when the disk refused it.
  bool saveInt(const std::string& key, int v);
  bool saveFloat(const std::string& key, float v);
  bool saveBoolArray(const std::string& key, const std::vector<bool>& v);
  /// Text values (the preferences the online services keep: ids, the session token).
  std::optional<std::string> loadString(const std::string& key) const;
  bool saveString(const std::string& key, const std::string& v);
  /// Removes the key; true when the store committed (also when it was absent).
  bool remove(const std::string& key);

  const std::string& path() const { return path_; }
  /// Where a damaged file was moved, if one was found at open.
  const std::string& movedAside() const { return movedAside_; }
  bool persistent() const { return persistent_; }

 private:
  bool openAt(const std::string& path);
  bool healthy();
  void close();
  bool put(const std::string& key, const std::string& type, const std::string& value);
  std::optional<std::string> get(const std::string& key, const std::string& type) const;

  std::string path_;
  std::string movedAside_;
  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  int lastError_ = 0;  // SQLite result of the last open step that failed
};

}  // namespace qv
