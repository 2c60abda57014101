#include "tests/server/http_call.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <boost/asio.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>

namespace qtest {

namespace beast = boost::beast;
namespace http = beast::http;
using tcp = boost::asio::ip::tcp;

HttpReply call(int port, const std::string& method, const std::string& path, const std::string& body,
               const std::string& token) {
  return callFrom("", port, method, path, body, token);
}

HttpReply callWithHeaders(int port, const std::string& method, const std::string& path,
                          const std::string& body,
                          const std::vector<std::pair<std::string, std::string>>& headers) {
  return callFull("", port, method, path, body, headers);
}

HttpReply callFrom(const std::string& source, int port, const std::string& method, const std::string& path,
                   const std::string& body, const std::string& token) {
  if (token.empty()) return callFull(source, port, method, path, body, {});
  return callFull(source, port, method, path, body, {{"Authorization", "Bearer " + token}});
}

HttpReply callFull(const std::string& source, int port, const std::string& method, const std::string& path,
                   const std::string& body, const std::vector<std::pair<std::string, std::string>>& headers) {
  HttpReply reply;
  try {
    boost::asio::io_context ioc;
    beast::tcp_stream stream(ioc);
    stream.expires_after(std::chrono::seconds(30));
    if (!source.empty()) {
      stream.socket().open(tcp::v4());
      stream.socket().bind(tcp::endpoint(boost::asio::ip::make_address(source), 0));
    }
    stream.connect(tcp::endpoint(boost::asio::ip::make_address("127.0.0.1"), static_cast<uint16_t>(port)));
    http::request<http::string_body> req(http::string_to_verb(method), path, 11);
    req.set(http::field::host, "127.0.0.1");
    req.set(http::field::content_type, "application/json");
    for (const auto& [name, value] : headers) req.insert(name, value);
    req.body() = body;
    req.prepare_payload();
    http::write(stream, req);
    beast::flat_buffer buf;
    http::response<http::string_body> res;
    http::read(stream, buf, res);
    reply.status = static_cast<int>(res.result_int());
    reply.body = res.body();
    reply.retryAfter = std::string(res[http::field::retry_after]);
  } catch (const std::exception&) {
    reply.status = 0;
  }
  return reply;
}

RawClient::RawClient(int port, const std::string& source) {
  fd_ = socket(AF_INET, SOCK_STREAM, 0);
  if (!source.empty()) {
    sockaddr_in from{};
    from.sin_family = AF_INET;
    inet_pton(AF_INET, source.c_str(), &from.sin_addr);
    if (bind(fd_, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0) {
      close(fd_);
      fd_ = -1;
      return;
    }
  }
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
    close(fd_);
    fd_ = -1;
  }
}

RawClient::~RawClient() {
  if (fd_ >= 0) close(fd_);
}

bool RawClient::send(const std::string& bytes) {
  // A partial send counts as a failure. MSG_NOSIGNAL turns a write to a closed connection into an
  // error instead of a SIGPIPE that would end the test process.
  return fd_ >= 0 &&
         ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(bytes.size());
}

std::string RawClient::readAll(double seconds) {
  std::string out;
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (fd_ >= 0 && std::chrono::steady_clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    // Waiting in slices of 50 ms lets the loop look at its deadline again while the peer is
    // silent.
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    const ssize_t n = recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  return out;
}

// Drops whatever still arrives while it waits for the end. A connection error counts as closed
// too; a socket that never connected gives false.
bool RawClient::closedByPeer(double seconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
  while (fd_ >= 0 && std::chrono::steady_clock::now() < end) {
    pollfd p{fd_, POLLIN, 0};
    if (poll(&p, 1, 50) <= 0) continue;
    char buf[4096];
    if (recv(fd_, buf, sizeof buf, 0) <= 0) return true;
  }
  return false;
}

}  // namespace qtest
