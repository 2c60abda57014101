#pragma once
// The device save store: typed values under string keys in one SQLite file.
// Every save is one transaction (WAL, synchronous=FULL), so a crash or power
// loss leaves the last committed values; update() makes several keys one
// transaction. Only a file SQLite reports damaged is moved aside; a file that
// cannot be opened or written for any other reason is left where it is and the
// session runs on a copy in memory.
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

struct sqlite3;

namespace qv {

class SaveStore {
 public:
  struct Options {
    /// Longest wait, in milliseconds, for another process's write lock. A save
    /// that waits longer is kept and written later, so a frame never stalls long.
    int busyTimeoutMs = 50;
    /// Longest wait for the lock when the store opens (another copy of the game
    /// may be creating or checking the file) and when it closes with saves still
    /// waiting; both happen outside play, so a longer wait costs no frame.
    int closeTimeoutMs = 2000;
  };
  /// Body of a multi-key transaction; it loads and saves through the store it is given.
  using Update = std::function<void(SaveStore&)>;

  /// Opens (creating if needed) the store at `path`. Never throws: when the
  /// file cannot be used the store works in memory and says why in the log.
  explicit SaveStore(const std::string& path);
  SaveStore(const std::string& path, Options options);
  ~SaveStore();
  SaveStore(const SaveStore&) = delete;
  SaveStore& operator=(const SaveStore&) = delete;

  bool hasKey(const std::string& key) const;
  std::optional<int> loadInt(const std::string& key) const;
  std::optional<float> loadFloat(const std::string& key) const;
  std::optional<std::vector<bool>> loadBoolArray(const std::string& key) const;
  /// Each save commits at once. False when it did not commit now: refused by the
  /// disk (logged), or waiting on another process's lock (kept; see pending()).
  bool saveInt(const std::string& key, int v);
  bool saveFloat(const std::string& key, float v);
  bool saveBoolArray(const std::string& key, const std::vector<bool>& v);
  /// Text values (the preferences the online services keep: ids, the session token).
  std::optional<std::string> loadString(const std::string& key) const;
  bool saveString(const std::string& key, const std::string& v);
  /// Removes the key; true when the store committed (also when it was absent).
  bool remove(const std::string& key);

  /// Runs `u` as one transaction that holds the write lock from its first load:
  /// its loads see what every process has committed and its saves land together
  /// or not at all. If the lock stays taken past the short wait, `u` is kept and
  /// run again before the next write, at flush() and at close, so it must work
  /// from what it loads. True when it committed now.
  bool update(const Update& u);
  /// Writes what is waiting on another process's lock, waiting up to `timeoutMs`
  /// (negative: the short wait). True when nothing is left waiting.
  bool flush(int timeoutMs = -1);
  /// Saves and updates waiting on another process's lock.
  size_t pending() const { return pending_.size(); }

  const std::string& path() const { return path_; }
  /// Where a damaged file was moved, if one was found at open.
  const std::string& movedAside() const { return movedAside_; }
  bool persistent() const { return persistent_; }

 private:
  struct Value {
    std::string type, value;
  };
  bool openAt(const std::string& path, int flags);
  bool healthy();
  void close();
  void startInMemory(const std::string& why);
  void copyReadable();
  bool put(const std::string& key, const std::string& type, const std::string& value);
  bool write(const std::string& key, const std::string& type, const std::string& value);
  bool drop(const std::string& key);
  enum class Outcome { Done, Busy, Failed };
  Outcome runTransaction(const Update& u);
  std::optional<std::string> get(const std::string& key, const std::string& type) const;
  /// Logs a value that does not read as its type.
  std::nullopt_t damaged(const std::string& key, const char* type, const std::string& value) const;
  void setWait(int ms);

  std::string path_;
  Options options_;
  std::string movedAside_;
  sqlite3* db_ = nullptr;
  bool persistent_ = false;
  int lastError_ = 0;        // SQLite result of the last open step that failed
  std::string lastMessage_;  // ... and its message
  bool inTransaction_ = false;
  bool failed_ = false;                         // a write inside the running transaction failed
  std::vector<Update> pending_;                 // waiting on another process's lock, in order
  std::map<std::string, Value> waitingValues_;  // latest value of each waiting plain save (no type: removed)
};

}  // namespace qv
