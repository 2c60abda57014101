#pragma once
// The two storage backends behind openStorage().
#include <memory>
#include <string>

#include "server/storage.h"

namespace qserver {

std::unique_ptr<Storage> openSqliteStorage(const std::string& path, int connections);
std::unique_ptr<Storage> openPostgresStorage(const std::string& url, int connections);
/// Compares two stored key hashes in constant time.
bool sameHash(const std::string& a, const std::string& b);

}  // namespace qserver
