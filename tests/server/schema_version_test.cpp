// A database whose schema a newer build has already taken further is refused
// at start, on both backends: one log line names the version found and the
// version this build knows, the exit status is not 0, and the database stays
// exactly as the newer build left it (no migration step, no index remade).
#include "server/schema_version.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <fstream>
#include <iterator>

#include "server/storage.h"
#include "tests/server/server_suite.h"

namespace qtest {
namespace {

/// Runs `sql` on the test's database; the first column of every row, one a line.
std::string sqlOn(Backend b, const std::string& db, const std::string& sql) {
  std::string out;
  if (b == Backend::SQLite) {
    sqlite3* h = nullptr;
    EXPECT_EQ(sqlite3_open(db.c_str(), &h), SQLITE_OK);
    sqlite3_stmt* s = nullptr;
    EXPECT_EQ(sqlite3_prepare_v2(h, sql.c_str(), -1, &s, nullptr), SQLITE_OK) << sqlite3_errmsg(h);
    while (sqlite3_step(s) == SQLITE_ROW)
      if (sqlite3_column_count(s) > 0)
        out += std::string(reinterpret_cast<const char*>(sqlite3_column_text(s, 0))) + "\n";
    sqlite3_finalize(s);
    sqlite3_close(h);
    return out;
  }
  PGconn* c = PQconnectdb(db.c_str());
  EXPECT_EQ(PQstatus(c), CONNECTION_OK) << PQerrorMessage(c);
  PGresult* r = PQexec(c, sql.c_str());
  EXPECT_TRUE(PQresultStatus(r) == PGRES_COMMAND_OK || PQresultStatus(r) == PGRES_TUPLES_OK)
      << PQerrorMessage(c);
  for (int i = 0; i < PQntuples(r); ++i) out += std::string(PQgetvalue(r, i, 0)) + "\n";
  PQclear(r);
  PQfinish(c);
  return out;
}

/// Everything that tells whether the database changed: SQLite's file byte for
/// byte; on PostgreSQL the versions, every table, column and index, and the rows.
std::string snapshot(Backend b, const std::string& db) {
  if (b == Backend::SQLite) {
    std::ifstream f(db, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(f), {});
  }
  return sqlOn(b, db, "SELECT version::text FROM schema_version ORDER BY version") +
         sqlOn(b, db,
               "SELECT table_name || '.' || column_name || ':' || data_type FROM information_schema.columns"
               " WHERE table_schema = 'public' ORDER BY 1") +
         sqlOn(b, db, "SELECT indexname FROM pg_indexes WHERE schemaname = 'public' ORDER BY 1") +
         sqlOn(b, db, "SELECT object_id || ' ' || name || ' ' || score FROM hiscore ORDER BY 1");
}

class SchemaVersion : public BackendSuite {};

TEST_P(SchemaVersion, ANewerSchemaIsRefusedAtStartAndLeftAsItWas) {
  // Made by this build with one record, then taken one version further by a
  // "newer build" that also dropped an index this build would make again.
  qserver::openStorage(db_, 1)->createScore({"rec1", "Kaze", 120}, "hash", 1, "");
  const int newer = qserver::kKnownSchemaVersion + 1;
  sqlOn(GetParam(), db_, "INSERT INTO schema_version(version) VALUES (" + std::to_string(newer) + ")");
  sqlOn(GetParam(), db_, "DROP INDEX hiscore_board_up");
  const std::string before = snapshot(GetParam(), db_);

  try {
    ServerProcess server(db_, relaxedLimits());
    FAIL() << "the server started on a schema newer than it knows";
  } catch (const ServerDidNotStart& refused) {
    EXPECT_NE(refused.exitStatus, 0) << refused.output;
    EXPECT_NE(refused.exitStatus, -1) << "it exits, not hangs: " << refused.output;
    const std::string line = "the database's schema is version " + std::to_string(newer) +
                             ", newer than this build knows (" +
                             std::to_string(qserver::kKnownSchemaVersion) + ")";
    EXPECT_NE(refused.output.find(line), std::string::npos) << refused.output;
  }
  EXPECT_EQ(snapshot(GetParam(), db_), before) << "the refused start changed the database";
  EXPECT_EQ(sqlOn(GetParam(), db_, "SELECT name FROM hiscore"), "Kaze\n");
}

INSTANTIATE_TEST_SUITE_P(Storage, SchemaVersion, ::testing::Values(Backend::SQLite, Backend::PostgreSQL),
                         backendLabel);

}  // namespace
}  // namespace qtest
