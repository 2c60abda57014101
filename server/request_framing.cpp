/*
 * Feeds header bytes to the parser under a cap, refuses bodies whose end cannot be told, and maps
 * read errors to answers; the header count lives with the caller, which must start it at zero for
 * each request.
 */
#include "server/request_framing.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>

namespace qserver {

namespace http = boost::beast::http;

boost::beast::error_code feedHeader(http::basic_parser<true>& parser, boost::beast::flat_buffer& buffer,
                                    size_t& headerBytes, size_t limit) {
  while (!parser.is_header_done() && buffer.size() > 0) {
    boost::beast::error_code ec;
    const size_t used = parser.put(buffer.data(), ec);
    buffer.consume(used);
    headerBytes += used;
    if (headerBytes > limit) return http::error::header_limit;
    // What is left is an unfinished piece of header: it stays in the buffer until more bytes
    // arrive.
    if (ec == http::error::need_more) break;
    if (ec) return ec;
  }
  if (parser.is_header_done()) return {};
  // Pending bytes count too, and an unfinished header needs at least one more: with a limit of
  // 8192, 8000 read and 192 pending is refused, though a whole header of 8192 passes.
  if (headerBytes + buffer.size() >= limit) return http::error::header_limit;
  return http::error::need_more;
}

std::optional<ApiResponse> framingRefusal(const http::fields& header) {
  const auto codings = header.equal_range(http::field::transfer_encoding);
  if (codings.first == codings.second) return std::nullopt;
  // The only coding this server reads is chunked, alone, in one field. Beast
  // takes any other as "no body", and the body would then pass for the next request.
  if (std::next(codings.first) == codings.second) {
    boost::beast::string_view v = codings.first->value();
    while (!v.empty() && (v.front() == ' ' || v.front() == '\t')) v.remove_prefix(1);
    while (!v.empty() && (v.back() == ' ' || v.back() == '\t')) v.remove_suffix(1);
    // The whole value must match, in any letter case: "Chunked" passes, "gzip, chunked" does not.
    if (boost::beast::iequals(v, "chunked")) return std::nullopt;
  }
  return apiError(400, "bad_request");
}

ApiResponse framingError(const boost::beast::error_code& ec) {
  if (ec == http::error::body_limit) return apiError(413, "too_large");
  if (ec == http::error::header_limit) return apiError(431, "too_large");
  return apiError(400, "bad_request");
}

}  // namespace qserver
