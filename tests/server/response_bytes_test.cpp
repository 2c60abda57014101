// An answer's bytes as the server writes them are those of Beast's own
// message and serialiser built from the same fields, for every shape of
// answer the server gives.
// clang-format off
#include <ostream>  // before Beast: this Boost's headers print without including it
// clang-format on
#include "server/response_bytes.h"

#include <gtest/gtest.h>

#include <boost/beast/http.hpp>
#include <sstream>

namespace qtest {
namespace {

namespace http = boost::beast::http;

std::string beastAnswer(const qserver::ResponseHead& h, const std::string& body) {
  http::response<http::string_body> msg(static_cast<http::status>(h.status), 11);
  msg.set(http::field::server, "quiver-server");
  if (!body.empty() || h.status != 204) msg.set(http::field::content_type, "application/json; charset=utf-8");
  msg.set(http::field::cache_control, "no-store");
  if (h.varyOrigin) msg.set(http::field::vary, "Origin");
  if (!h.origin.empty()) {
    msg.set(http::field::access_control_allow_origin, std::string(h.origin));
    if (h.preflight) {
      msg.set(http::field::access_control_allow_methods, "GET, POST, PUT, DELETE");
      msg.set(http::field::access_control_allow_headers, "Content-Type, Accept, Authorization");
      msg.set(http::field::access_control_max_age, "600");
    }
  }
  if (h.retryAfter > 0) msg.set(http::field::retry_after, std::to_string(h.retryAfter));
  msg.keep_alive(h.keepAlive);
  msg.body() = body;
  msg.prepare_payload();
  std::ostringstream out;
  out << msg;
  return out.str();
}

TEST(ResponseBytes, AreBeastsForEveryShapeOfAnswer) {
  const std::string board = R"({"results":[{"name":"a","objectId":"0123456789abcdef","score":1.0}]})";
  const std::string refusal = R"({"code":"busy","error":"The server is busy."})";
  struct Case {
    qserver::ResponseHead head;
    std::string body;
  };
  const Case cases[] = {
      {{200, true, "", false, false, 0}, board},
      {{200, false, "", false, false, 0}, board},
      {{200, true, "https://play.example", false, true, 0}, board},
      {{200, true, "", false, true, 0}, board},
      {{201, true, "", false, false, 0}, board},
      {{204, true, "https://play.example", true, true, 0}, ""},
      {{204, false, "http://127.0.0.1:8080", true, true, 0}, ""},
      {{403, true, "", true, true, 0}, refusal},
      {{408, false, "", false, false, 0}, refusal},
      {{413, false, "", false, false, 0}, refusal},
      {{429, true, "https://play.example", false, true, 37}, refusal},
      {{431, false, "", false, false, 0}, refusal},
      {{503, true, "", false, false, 1}, refusal},
      {{500, true, "", false, false, 0}, ""},
      {{299, true, "", false, false, 0}, board},  // a status Beast has no reason for
  };
  std::string out = "left from the answer before";
  for (const auto& c : cases) {
    qserver::writeResponse(out, c.head, c.body);
    EXPECT_EQ(out, beastAnswer(c.head, c.body)) << "status " << c.head.status;
  }
}

}  // namespace
}  // namespace qtest
