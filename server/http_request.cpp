#include "server/http_request.h"

#include "server/client_address.h"

namespace qserver {

ApiRequest apiRequestFrom(HttpRequestMessage& req, const std::string& peer,
                          const std::vector<std::string>& trustedProxies) {
  namespace http = boost::beast::http;
  ApiRequest r;
  r.method = std::string(req.method_string());
  const std::string target(req.target());
  r.path = target.substr(0, target.find('?'));
  r.authorization = std::string(req[http::field::authorization]);
  r.idempotencyKey = std::string(req["Idempotency-Key"]);
  std::vector<std::string_view> forwardedFor;
  for (auto [f, end] = req.equal_range("X-Forwarded-For"); f != end; ++f)
    forwardedFor.emplace_back(f->value().data(), f->value().size());
  r.client = clientAddress(peer, forwardedFor, trustedProxies);
  r.body = std::move(req.body());
  return r;
}

}  // namespace qserver
