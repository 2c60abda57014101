/*
 * Builds an answer by appending its status line, fields and body in order to one string, whose old
 * contents go first, so neither the body nor the origin may be a view into that string.
 */
#include "server/response_bytes.h"

// clang-format off
#include <ostream>  // before Beast: this Boost's status header prints without including it
// clang-format on
#include <boost/beast/http/status.hpp>
#include <charconv>

namespace qserver {
namespace {

void appendNumber(std::string& out, long long n) {
  // The longest long long takes 20 characters with its sign, so the conversion cannot run out of
  // room.
  char digits[24];
  const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
  out.append(digits, end);
}

void appendField(std::string& out, std::string_view name, std::string_view value) {
  out.append(name).append(": ").append(value).append("\r\n");
}

}  // namespace

void writeResponse(std::string& out, const ResponseHead& head, std::string_view body) {
  namespace http = boost::beast::http;
  out.clear();
  out.append("HTTP/1.1 ");
  appendNumber(out, head.status);
  out.push_back(' ');
  const auto reason = http::obsolete_reason(static_cast<http::status>(head.status));
  out.append(reason.data(), reason.size()).append("\r\n");
  appendField(out, "Server", "quiver-server");
  // Only a 204 without a body goes out untyped; an empty 200 still names its type.
  if (!body.empty() || head.status != 204)
    appendField(out, "Content-Type", "application/json; charset=utf-8");
  appendField(out, "Cache-Control", "no-store");
  // Sent even when no origin is allowed, or a cache could hand that answer to an origin that is.
  if (head.varyOrigin) appendField(out, "Vary", "Origin");
  if (!head.origin.empty()) {
    appendField(out, "Access-Control-Allow-Origin", head.origin);
    if (head.preflight) {
      appendField(out, "Access-Control-Allow-Methods", "GET, POST, PUT, DELETE");
      appendField(out, "Access-Control-Allow-Headers", "Content-Type, Accept, Authorization");
      appendField(out, "Access-Control-Max-Age", "600");
    }
  }
  if (head.retryAfter > 0) {
    out.append("Retry-After: ");
    appendNumber(out, head.retryAfter);
    out.append("\r\n");
  }
  // HTTP/1.1 keeps connections open by default, so only closing needs saying.
  if (!head.keepAlive) appendField(out, "Connection", "close");
  out.append("Content-Length: ");
  appendNumber(out, static_cast<long long>(body.size()));
  out.append("\r\n\r\n");
  out.append(body);
}

}  // namespace qserver
