#pragma once
// The board's answer written straight from its rows, byte for byte what the
// JSON library would give ({"results":[{"name","objectId","score"}]}), without
// building a document first: a read is mostly this text.
#include <string>
#include <vector>

#include "server/storage.h"

namespace qserver {

std::string boardJson(const std::vector<ScoreRecord>& rows);

}  // namespace qserver
