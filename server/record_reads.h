#pragma once
// Reading the records: the board query (`where` one field equal, `order`,
// `limit`) and a record's replay as others may play it. A query over the whole
// board is answered from the board's kept text while nothing was written
// (board_cache.h), even on the socket thread with no database.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "server/api_types.h"
#include "server/board_cache.h"
#include "server/storage.h"

namespace qserver {

class RecordReads {
 public:
  RecordReads(Storage& storage, BoardCache& board);
  /// POST /classes/HiScore/query {where?, order?, limit?}: 200 {results:[...]}.
  ApiResponse query(const ApiRequest& req);
  /// The body of a board query's answer from the kept text, given the query's
  /// body; none when it needs the database (a refusal included: the worker
  /// path gives it). The text stays valid until the next call on this thread.
  std::optional<std::string_view> keptAnswer(std::string_view body) const;
  /// GET /classes/HiScore/ID/replay: 200 {objectId, replay}, only what playback needs.
  ApiResponse replay(const std::string& objectId);

 private:
  Storage& storage_;
  BoardCache& board_;
  const uint64_t id_;  // names this instance's answers in the threads' own copies
};

}  // namespace qserver
