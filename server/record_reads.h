#pragma once
// Reading the records: the board query (`where` one field equal, `order`,
// `limit`) and a record's replay as others may play it. A query over the whole
// board is answered from the board's kept text while nothing was written
// (board_cache.h), even on the socket thread with no database.
#include <optional>
#include <string>

#include "server/api_types.h"
#include "server/board_cache.h"
#include "server/storage.h"

namespace qserver {

class RecordReads {
 public:
  RecordReads(Storage& storage, BoardCache& board) : storage_(storage), board_(board) {}
  /// POST /classes/HiScore/query {where?, order?, limit?}: 200 {results:[...]}.
  ApiResponse query(const ApiRequest& req);
  /// A board query answered from the kept text; none when it needs the database
  /// (a refusal included: the worker path gives it).
  std::optional<ApiResponse> cachedAnswer(const ApiRequest& req) const;
  /// GET /classes/HiScore/ID/replay: 200 {objectId, replay}, only what playback needs.
  ApiResponse replay(const std::string& objectId);

 private:
  Storage& storage_;
  BoardCache& board_;
};

}  // namespace qserver
