#pragma once
// A blocking HTTP/1.1 call over loopback for server tests, and a raw socket
// for clients that misbehave on purpose.
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

namespace qtest {

struct HttpReply {
  int status = 0;  // 0 = no answer (connection refused or closed)
  std::string body;
  std::string retryAfter;
  nlohmann::json json() const { return nlohmann::json::parse(body, nullptr, false); }
  std::string code() const {
    auto j = json();
    return j.is_object() && j.contains("code") ? j["code"].get<std::string>() : "";
  }
};

HttpReply call(int port, const std::string& method, const std::string& path, const std::string& body = "",
               const std::string& token = "");
/// The same with extra header fields (name, value).
HttpReply callWithHeaders(int port, const std::string& method, const std::string& path,
                          const std::string& body,
                          const std::vector<std::pair<std::string, std::string>>& headers);
/// The same from another loopback address (127.0.0.x), as another client would call.
HttpReply callFrom(const std::string& source, int port, const std::string& method, const std::string& path,
                   const std::string& body = "", const std::string& token = "");
inline HttpReply postFrom(const std::string& source, int port, const std::string& path,
                          const nlohmann::json& body) {
  return callFrom(source, port, "POST", path, body.dump());
}
/// Both: another source address (empty for the default) and extra header fields.
HttpReply callFull(const std::string& source, int port, const std::string& method, const std::string& path,
                   const std::string& body, const std::vector<std::pair<std::string, std::string>>& headers);
inline HttpReply post(int port, const std::string& path, const nlohmann::json& body,
                      const std::string& token = "") {
  return call(port, "POST", path, body.dump(), token);
}

/// A TCP connection that sends what the test says, when it says.
class RawClient {
 public:
  /// Connects from `source` (a loopback address) when one is given.
  explicit RawClient(int port, const std::string& source = "");
  bool connected() const { return fd_ >= 0; }
  ~RawClient();
  bool send(const std::string& bytes);
  /// Reads until the peer closes or `seconds` pass; returns what arrived.
  std::string readAll(double seconds);
  bool closedByPeer(double seconds);

 private:
  int fd_ = -1;
};

}  // namespace qtest
