/*
 * Chooses the storage backend from the form of the target, and gives the fixed column names and
 * replay hash that do not depend on it.
 */
#include "server/storage.h"

#include "server/credentials.h"
#include "server/storage_backends.h"

namespace qserver {

const char* scoreColumn(ScoreField f) {
  switch (f) {
    case ScoreField::ObjectId:
      return "object_id";
    case ScoreField::Name:
      return "name";
    case ScoreField::Score:
      return "score";
  }
  return "seq";
}

std::string replayContentHash(const std::string& replayBase64) { return secretHash(replayBase64); }

std::unique_ptr<Storage> openStorage(const std::string& target, int connections) {
  // Searching back from position 0 can match only at the start.
  if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0)
    return openPostgresStorage(target, connections);
  return openSqliteStorage(target, connections);
}

}  // namespace qserver
