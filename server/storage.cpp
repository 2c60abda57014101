#include "server/storage.h"

#include "server/storage_backends.h"

namespace qserver {

std::unique_ptr<Storage> openStorage(const std::string& target, int connections) {
  if (target.rfind("postgresql://", 0) == 0 || target.rfind("postgres://", 0) == 0)
    return openPostgresStorage(target, connections);
  return openSqliteStorage(target, connections);
}

}  // namespace qserver
