/*
 * Turns a parsed message into an ApiRequest, moving the body out of req; an absent Authorization
 * header becomes an empty string.
 */
#include "server/http_request.h"

namespace qserver {

ApiRequest apiRequestFrom(HttpRequestMessage& req, const std::string& client) {
  namespace http = boost::beast::http;
  ApiRequest r;
  r.method = std::string(req.method_string());
  const std::string target(req.target());
  r.path = target.substr(0, target.find('?'));
  r.authorization = std::string(req[http::field::authorization]);
  r.client = client;
  r.body = std::move(req.body());
  return r;
}

}  // namespace qserver
