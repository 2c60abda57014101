/*
 * Runs HTTP requests through libcurl's multi interface on one worker thread. A send queues a
 * transfer and wakes the worker, which starts it, drives it along with the others and posts the
 * outcome to the main thread, where the callback runs. The queue is shared under a mutex, while
 * the running transfers belong to the worker alone. Destruction stops and joins the worker before
 * the multi handle goes.
 */
#include <atomic>
#include <condition_variable>
#include <deque>
#include <map>
#include <mutex>
#include <thread>

#include "engine/core/main_thread.h"
#include "engine/platform/curl_library.h"
#include "engine/platform/http_client.h"

namespace qv {
namespace {

constexpr size_t kMaxReplyBytes = 1 << 20;

struct Transfer {
  HttpRequest request;
  HttpClient::Callback done;
  HttpResponse response;
  curl_slist* headers = nullptr;
  bool overflow = false;
};

size_t collect(char* data, size_t size, size_t n, void* user) {
  auto* t = static_cast<Transfer*>(user);
  // The limit is inclusive: a body of exactly 1048576 bytes is kept, one byte more aborts. The
  // flag lets finish tell this abort from other write errors.
  if (t->response.body.size() + size * n > kMaxReplyBytes) {
    t->overflow = true;
    return 0;  // aborts the transfer
  }
  t->response.body.append(data, size * n);
  return size * n;
}

class CurlHttpClient final : public HttpClient {
 public:
  CurlHttpClient() : c_(curlLibrary(&unavailable_)) {
    if (!c_) return;  // every request then fails with the reason
    multi_ = c_->multiInit();
    worker_ = std::thread([this] { loop(); });
  }
  ~CurlHttpClient() override {
    if (!c_) return;
    // Set before the wakeup, so the woken loop sees it. The join must precede multiCleanup,
    // because the worker uses multi_ until it returns.
    stop_ = true;
    c_->multiWakeup(multi_);
    worker_.join();
    c_->multiCleanup(multi_);
  }

  void send(HttpRequest request, Callback done) override {
    if (!c_) {
      HttpResponse res;
      res.transportError = unavailable_;
      MainThread::post([done = std::move(done), res = std::move(res)] { done(res); });
      return;
    }
    auto t = std::make_unique<Transfer>();
    t->request = std::move(request);
    t->done = std::move(done);
    {
      std::lock_guard lock(m_);
      queue_.push_back(std::move(t));
    }
    // A wakeup sent while the worker is not polling makes its next poll return at once, so a
    // transfer queued just after the swap does not wait out the second.
    c_->multiWakeup(multi_);
  }

 private:
  void start(std::unique_ptr<Transfer> t) {
    CURL* e = c_->easyInit();
    const HttpRequest& r = t->request;
    c_->easySetopt(e, CURLOPT_URL, r.url.c_str());
    c_->easySetopt(e, CURLOPT_NOSIGNAL, 1L);
    c_->easySetopt(e, CURLOPT_PROTOCOLS_STR, "http,https");
    // A redirect is not followed; the caller gets the 3xx status itself.
    c_->easySetopt(e, CURLOPT_FOLLOWLOCATION, 0L);
    c_->easySetopt(e, CURLOPT_SSL_VERIFYPEER, 1L);
    c_->easySetopt(e, CURLOPT_SSL_VERIFYHOST, 2L);
    c_->easySetopt(e, CURLOPT_CONNECTTIMEOUT_MS, r.connectTimeoutMs);
    c_->easySetopt(e, CURLOPT_TIMEOUT_MS, r.totalTimeoutMs);
    c_->easySetopt(e, CURLOPT_CUSTOMREQUEST, r.method.c_str());
    if (r.method != "GET") {
      // libcurl keeps this pointer without copying the body, so the request must live in the
      // Transfer until the handle is cleaned up.
      c_->easySetopt(e, CURLOPT_POSTFIELDS, r.body.c_str());
      c_->easySetopt(e, CURLOPT_POSTFIELDSIZE, static_cast<long>(r.body.size()));
    }
    // Small bodies go at once rather than after a wait for "100 Continue".
    t->headers = c_->slistAppend(t->headers, "Expect:");
    for (const auto& h : r.headers) t->headers = c_->slistAppend(t->headers, h.c_str());
    c_->easySetopt(e, CURLOPT_HTTPHEADER, t->headers);
    c_->easySetopt(e, CURLOPT_WRITEFUNCTION, collect);
    c_->easySetopt(e, CURLOPT_WRITEDATA, t.get());
    c_->easySetopt(e, CURLOPT_PRIVATE, t.get());
    c_->multiAddHandle(multi_, e);
    // Moving the owner leaves the Transfer at the same heap address, so the raw pointers given to
    // libcurl above stay valid.
    running_[e] = std::move(t);
  }

  void finish(CURL* e, CURLcode code) {
    auto it = running_.find(e);
    std::unique_ptr<Transfer> t = std::move(it->second);
    running_.erase(it);
    long status = 0;
    c_->easyGetinfo(e, CURLINFO_RESPONSE_CODE, &status);
    c_->multiRemoveHandle(multi_, e);
    // The status has to be read before this, and the header list freed after it, since the handle
    // refers to the list until then.
    c_->easyCleanup(e);
    c_->slistFreeAll(t->headers);
    HttpResponse res = std::move(t->response);
    if (code != CURLE_OK) {
      // A failed transfer may have received part of a body; none of it is handed on. An HTTP error
      // such as 404 is still CURLE_OK and arrives below with its status.
      res.status = 0;
      res.body.clear();
      res.timedOut = code == CURLE_OPERATION_TIMEDOUT;
      res.transportError = t->overflow ? "reply too large" : c_->easyStrerror(code);
    } else {
      res.status = static_cast<int>(status);
    }
    MainThread::post([done = std::move(t->done), res = std::move(res)] { done(res); });
  }

  void loop() {
    while (!stop_) {
      std::deque<std::unique_ptr<Transfer>> fresh;
      {
        std::lock_guard lock(m_);
        // Swapping keeps the lock short: senders never wait for transfers being started.
        fresh.swap(queue_);
      }
      for (auto& t : fresh) start(std::move(t));
      int still = 0;
      c_->multiPerform(multi_, &still);
      int left = 0;
      while (CURLMsg* msg = c_->multiInfoRead(multi_, &left))
        if (msg->msg == CURLMSG_DONE) finish(msg->easy_handle, msg->data.result);
      c_->multiPoll(multi_, nullptr, 0, 1000, nullptr);
    }
    // Transfers cut off by the stop are released without their callbacks being called.
    for (auto& [e, t] : running_) {
      c_->multiRemoveHandle(multi_, e);
      c_->easyCleanup(e);
      c_->slistFreeAll(t->headers);
    }
    running_.clear();
  }

  const CurlLibrary* c_;
  std::string unavailable_;  // why libcurl could not be opened
  CURLM* multi_ = nullptr;
  std::thread worker_;
  std::atomic<bool> stop_{false};
  std::mutex m_;
  std::deque<std::unique_ptr<Transfer>> queue_;
  std::map<CURL*, std::unique_ptr<Transfer>> running_;
};

}  // namespace

std::unique_ptr<HttpClient> makeCurlHttpClient() { return std::make_unique<CurlHttpClient>(); }
std::unique_ptr<HttpClient> makeSystemHttpClient() { return makeCurlHttpClient(); }

}  // namespace qv
