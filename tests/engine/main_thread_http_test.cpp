// Work from other threads reaches the game only inside a frame, on the main
// thread; the HTTP client's deadline ends a request that never gets an answer.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <thread>

#include "../target_skips.h"
#include "engine/core/engine.h"
#include "engine/core/main_thread.h"
#include "engine/platform/http_client.h"

namespace {

TEST(MainThread, PostedWorkRunsInTheNextFrameOnTheMainThread) {
  QV_SKIP_IN_BROWSER("threads");
  // The queue is shared by the whole process, so work left by an earlier test would otherwise run
  // in this engine's frame.
  qv::MainThread::clear();
  qv::Engine engine;
  std::thread::id ranOn;
  int runs = 0;
  std::thread worker([&] { qv::MainThread::post([&] { ranOn = std::this_thread::get_id(), ++runs; }); });
  // After the join the work is certainly queued, so a count of 0 means it is waiting for a frame,
  // not that the worker was slow.
  worker.join();
  EXPECT_EQ(runs, 0) << "nothing runs off the frame loop";
  engine.frame(1.0f / 60);
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ranOn, std::this_thread::get_id());
  engine.frame(1.0f / 60);
  EXPECT_EQ(runs, 1) << "once only";
}

TEST(HttpClient, ASilentServerEndsInATimeoutAndFramesGoOn) {
  QV_SKIP_IN_BROWSER("sockets");
  qv::MainThread::clear();
  // A listener that accepts (the kernel does) and never answers.
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  // The port stays 0, which lets the kernel pick a free one; getsockname() reads it back for the
  // URL.
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(fd, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(fd, 4), 0);
  socklen_t len = sizeof a;
  getsockname(fd, reinterpret_cast<sockaddr*>(&a), &len);

  auto client = qv::makeCurlHttpClient();
  qv::HttpRequest req;
  req.url = "http://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/health";
  req.totalTimeoutMs = 300;
  bool arrived = false;
  qv::HttpResponse got;
  client->send(req, [&](const qv::HttpResponse& r) {
    got = r;
    arrived = true;
  });
  qv::Engine engine;
  int frames = 0;
  // Bounds the wait at 500 frames, at least 5 s of sleeping, well beyond the 300 ms deadline. The
  // sleep lets real time pass, since the frame's step doesn't.
  for (; frames < 500 && !arrived; ++frames) {
    engine.frame(1.0f / 60);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ASSERT_TRUE(arrived);
  EXPECT_GT(frames, 5) << "the frames kept running while the request waited";
  // Status 0 means that no HTTP answer came; timedOut tells this case from other transport
  // failures.
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(got.timedOut);
  EXPECT_FALSE(got.transportError.empty());
  close(fd);
}

TEST(HttpClient, OnlyHttpAndHttpsAreFetched) {
  QV_SKIP_IN_BROWSER("libcurl");
  qv::MainThread::clear();
  auto client = qv::makeCurlHttpClient();
  qv::HttpRequest req;
  // libcurl can read local files through this scheme, so the client has to refuse it.
  req.url = "file:///etc/hostname";
  bool arrived = false;
  qv::HttpResponse got;
  client->send(req, [&](const qv::HttpResponse& r) {
    got = r;
    arrived = true;
  });
  for (int i = 0; i < 500 && !arrived; ++i) {
    // Runs the posted callbacks directly, with no engine needed. A refused request must still call
    // back, or the loop runs out and the assertion below fails.
    qv::MainThread::runPending();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  ASSERT_TRUE(arrived);
  EXPECT_EQ(got.status, 0);
  EXPECT_TRUE(got.body.empty());
}

}  // namespace
