#pragma once
// Fresh databases for the server suites: a file in a temporary folder for
// SQLite, a new database in the throwaway cluster that `make test` starts for
// PostgreSQL (its address in QUIVER_TEST_PG_URL, without a database name).
#include <string>

namespace qtest {

/// A temporary folder removed with everything in it.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  const std::string& path() const { return path_; }

 private:
  std::string path_;
};

enum class Backend { SQLite, PostgreSQL };
const char* backendName(Backend b);

/// A database target for `--db`: empty (and `why` set) when the backend is not
/// available on this machine.
std::string freshDatabase(Backend b, const TempDir& dir, std::string& why);

}  // namespace qtest
