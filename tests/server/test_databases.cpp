/*
 * Provides a place to store data for each test: a file path inside a temporary folder for SQLite,
 * or a newly created database on the cluster named by the environment for PostgreSQL. When that is
 * not possible, the caller gets an empty target and the reason, which the fixture uses to skip.
 */
#include "tests/server/test_databases.h"

#include <libpq-fe.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <filesystem>

namespace qtest {

TempDir::TempDir() {
  std::string tmpl = (std::filesystem::temp_directory_path() / "quiver-server-test-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp");
  path_ = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // The error code keeps a failed removal from throwing out of the destructor.
  std::filesystem::remove_all(path_, ec);
}

const char* backendName(Backend b) { return b == Backend::SQLite ? "SQLite" : "PostgreSQL"; }

std::string freshDatabase(Backend b, const TempDir& dir, std::string& why) {
  if (b == Backend::SQLite) return dir.path() + "/server.db";
  const char* base = std::getenv("QUIVER_TEST_PG_URL");
  if (!base || !*base) {
    why = "no PostgreSQL test cluster (QUIVER_TEST_PG_URL unset; `make test` starts one)";
    return "";
  }
  // The process id separates test processes that run side by side, the counter the databases
  // within one: qv_4711_0, then qv_4711_1.
  static std::atomic<int> counter{0};
  // Built from numbers only, so it needs no quoting.
  const std::string name = "qv_" + std::to_string(getpid()) + "_" + std::to_string(counter++);
  PGconn* admin = PQconnectdb((std::string(base) + "/postgres").c_str());
  if (PQstatus(admin) != CONNECTION_OK) {
    why = std::string("PostgreSQL test cluster unreachable: ") + PQerrorMessage(admin);
    PQfinish(admin);
    return "";
  }
  PGresult* r = PQexec(admin, ("CREATE DATABASE " + name).c_str());
  const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
  // The message belongs to the connection, so it is copied before PQfinish frees it.
  if (!ok) why = std::string("cannot create a test database: ") + PQerrorMessage(admin);
  PQclear(r);
  PQfinish(admin);
  return ok ? std::string(base) + "/" + name : "";
}

}  // namespace qtest
