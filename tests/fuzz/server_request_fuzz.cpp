// The server's request path without sockets: raw bytes go through the same
// HTTP parser, limits and request mapping as a connection, then through the
// API's validation and storage (SQLite in memory). Every answer is JSON with a
// known status; a refusal carries its code and message.
#include <boost/beast/core.hpp>
#include <memory>
#include <nlohmann/json.hpp>
#include <set>

#include "server/credentials.h"
#include "server/http_request.h"
#include "server/http_server.h"
#include "server/request_framing.h"
#include "server/storage.h"
#include "tests/fuzz/fuzz_check.h"

namespace {

namespace beast = boost::beast;
namespace http = beast::http;

struct Service {
  std::unique_ptr<qserver::Storage> storage;
  std::unique_ptr<qserver::Api> api;
  int uses = 0;

  qserver::Api& get() {
    // A fresh database now and then keeps the records from piling up over millions of runs.
    if (!api || ++uses > 5000) {
      api.reset();
      storage = qserver::openStorage(":memory:", 1);
      qserver::ApiLimits limits;
      limits.authPerMinutePerClient = limits.authBurstPerClient = 1e9;
      limits.authPerMinutePerName = limits.authBurstPerName = 1e9;
      limits.writesPerMinutePerClient = limits.writeBurstPerClient = 1e9;
      limits.writesPerMinutePerRecord = limits.writeBurstPerRecord = 1e9;
      api = std::make_unique<qserver::Api>(*storage, limits);
      uses = 0;
    }
    return *api;
  }
};

const std::set<int> kStatuses = {200, 201, 400, 401, 403, 404, 405, 409, 413, 429, 500, 503};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const bool ready = qserver::initCredentials();
  FUZZ_CHECK(ready, "libsodium");
  static Service service;
  const qserver::HttpConfig config;

  http::request_parser<http::string_body> parser;
  parser.header_limit(static_cast<uint32_t>(config.maxHeaderBytes));
  parser.body_limit(config.maxBodyBytes);
  parser.eager(true);
  beast::error_code ec;
  parser.put(boost::asio::buffer(data, size), ec);
  if (!ec && !parser.is_done()) parser.put_eof(ec);
  if (ec || !parser.is_done()) return 0;                // the connection answers 400, 413 or 431 and closes
  if (qserver::framingRefusal(parser.get())) return 0;  // so does it for a body it cannot delimit

  qserver::ApiRequest req = qserver::apiRequestFrom(parser.get(), "198.51.100.7");
  qserver::Api& api = service.get();
  const qserver::ApiResponse res = api.handle(req);
  FUZZ_CHECK(kStatuses.count(res.status), "status " + std::to_string(res.status));
  FUZZ_CHECK(res.status != 500, req.method + " " + req.path + ": internal error");
  const auto j = nlohmann::json::parse(res.body, nullptr, false);
  FUZZ_CHECK(j.is_object(), "answer is not a JSON object: " + res.body);
  if (res.status >= 400) FUZZ_CHECK(j.contains("code") && j.contains("error"), res.body);
  // What a socket thread answers from the kept board is the answer itself.
  if (const auto kept = api.keptAnswer(req.method, req.path, req.body))
    FUZZ_CHECK(res.status == 200 && *kept == res.body, req.method + " " + req.path + ": kept answer differs");
  return 0;
}
