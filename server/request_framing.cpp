#include "server/request_framing.h"

#include <boost/beast/http/error.hpp>
#include <boost/beast/http/field.hpp>

namespace qserver {

namespace http = boost::beast::http;

std::optional<size_t> headerEnd(std::string_view buffered, size_t scanned) {
  static constexpr std::string_view kEnd = "\r\n\r\n";
  const size_t at = buffered.find(kEnd, scanned >= kEnd.size() ? scanned - (kEnd.size() - 1) : 0);
  if (at == std::string_view::npos) return std::nullopt;
  return at + kEnd.size();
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
