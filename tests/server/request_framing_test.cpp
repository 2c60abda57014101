// Where one request ends and the next begins: a request whose length the
// server cannot tell for sure is refused and its connection closed, and a
// header is bounded as a whole, however its lines are cut.
#include <thread>

#include "tests/server/server_suite.h"

namespace qtest {
namespace {

class RequestFraming : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = std::make_unique<ServerProcess>(dir_.path() + "/server.db", relaxedLimits());
  }
  /// Sends `bytes` on a fresh connection and reads until the server closes it.
  std::string exchange(const std::string& bytes) {
    RawClient c(server_->port());
    c.send(bytes);
    return c.readAll(5);
  }
  static int answers(const std::string& reply) {
    int n = 0;
    for (size_t at = reply.find("HTTP/1.1 "); at != std::string::npos; at = reply.find("HTTP/1.1 ", at + 1))
      ++n;
    return n;
  }
  TempDir dir_;
  std::unique_ptr<ServerProcess> server_;
};

TEST_F(RequestFraming, UnknownTransferCodingsAreRefusedAndTheirBodyIsNotARequest) {
  // The body is a request of its own: read as "no body", it would be answered.
  const std::string smuggled = "GET /health HTTP/1.1\r\nHost: x\r\n\r\n";
  for (const char* coding : {"xchunked", "gzip", "chunked, gzip", "identity", "gzip, chunked"}) {
    const std::string reply = exchange(
        "POST /classes/HiScore/query HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: " + std::string(coding) +
        "\r\n\r\n" + smuggled);
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 ", 0), 0u) << coding << ": " << reply;
    EXPECT_NE(reply.find("\"code\":\"bad_request\""), std::string::npos) << coding;
    EXPECT_NE(reply.find("Connection: close"), std::string::npos) << coding;
    EXPECT_EQ(answers(reply), 1) << coding << ": the body was answered as a request";
  }
  // Chunked itself, in any letter case, still reads.
  const std::string chunked = exchange(
      "POST /classes/HiScore/query HTTP/1.1\r\nHost: x\r\nConnection: close\r\nTransfer-Encoding:  "
      "Chunked\r\n\r\n"
      "2\r\n{}\r\n0\r\n\r\n");
  EXPECT_EQ(chunked.rfind("HTTP/1.1 200 ", 0), 0u) << chunked;
}

TEST_F(RequestFraming, TheHeaderIsCappedAsAWholeNotPerLine) {
  // Each piece ends one byte into the next line: the parser consumes every
  // whole line it has and, left with less than a line, never meets its own cap.
  RawClient c(server_->port());
  c.send("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\nX");
  std::string piece;
  for (int i = 0; i < 10; ++i) piece += "-A: bc\r\nX";
  for (size_t sent = 0; sent < 80 * 1024 && c.send(piece); sent += piece.size())
    std::this_thread::sleep_for(std::chrono::microseconds(200));  // one piece per read
  c.send("-A: bc\r\n\r\n");
  const std::string many = c.readAll(5);
  EXPECT_EQ(many.rfind("HTTP/1.1 431 ", 0), 0u) << many.substr(0, 200);
  // Just under the cap, a header of short lines is served.
  std::string lines;
  while (lines.size() < 7 * 1024) lines += "X-A: bc\r\n";
  const std::string fits =
      exchange("GET /health HTTP/1.1\r\nHost: x\r\nConnection: close\r\n" + lines + "\r\n");
  EXPECT_EQ(fits.rfind("HTTP/1.1 200 ", 0), 0u) << fits.substr(0, 200);
}

TEST_F(RequestFraming, FramingErrorsHaveTheirOwnCode) {
  for (const std::string& bad :
       {std::string("HELLO?\r\n\r\n"),
        std::string("POST /users HTTP/1.1\r\nHost: x\r\nContent-Length: ten\r\n\r\n"),
        std::string("POST /users HTTP/1.1\r\nHost: x\r\nTransfer-Encoding: chunked\r\n\r\n"
                    "zz\r\n{}\r\n0\r\n\r\n"),
        std::string("POST /users HTTP/1.1\r\nHost: x\r\nContent-Length: 2\r\n"
                    "Transfer-Encoding: chunked\r\n\r\n{}")}) {
    const std::string reply = exchange(bad);
    EXPECT_EQ(reply.rfind("HTTP/1.1 400 ", 0), 0u) << bad;
    EXPECT_NE(reply.find("\"code\":\"bad_request\""), std::string::npos) << bad << " -> " << reply;
  }
  // A body that is no JSON is the API's refusal, as before.
  EXPECT_EQ(call(server_->port(), "POST", "/users", "nope").code(), "bad_json");
}

}  // namespace
}  // namespace qtest
