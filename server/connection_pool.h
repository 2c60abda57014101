#pragma once
// A fixed set of database connections shared by the worker threads: a caller
// borrows one for a single transaction and the lease gives it back.
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

namespace qserver {

template <class Conn>
class ConnectionPool {
 public:
  class Lease {
   public:
    Lease(ConnectionPool& pool, std::unique_ptr<Conn> c) : pool_(pool), conn_(std::move(c)) {}
    ~Lease() {
      if (conn_) pool_.giveBack(std::move(conn_));
    }
    Lease(const Lease&) = delete;
    Lease& operator=(const Lease&) = delete;
    Conn& operator*() { return *conn_; }
    Conn* operator->() { return conn_.get(); }
    /// A broken connection is replaced rather than handed to the next caller.
    void discard() { conn_.reset(), pool_.replaceLost(); }

   private:
    ConnectionPool& pool_;
    std::unique_ptr<Conn> conn_;
  };

  ConnectionPool(int size, std::function<std::unique_ptr<Conn>()> open) : open_(std::move(open)) {
    for (int i = 0; i < size; ++i) idle_.push_back(open_());
  }

  Lease borrow() {
    std::unique_lock lock(m_);
    cv_.wait(lock, [&] { return !idle_.empty() || lost_ > 0; });
    if (idle_.empty()) {
      --lost_;
      lock.unlock();
      try {
        return Lease(*this, open_());
      } catch (...) {
        std::lock_guard again(m_);
        ++lost_;
        cv_.notify_one();
        throw;
      }
    }
    auto c = std::move(idle_.back());
    idle_.pop_back();
    return Lease(*this, std::move(c));
  }

 private:
  void giveBack(std::unique_ptr<Conn> c) {
    std::lock_guard lock(m_);
    idle_.push_back(std::move(c));
    cv_.notify_one();
  }
  void replaceLost() {
    std::lock_guard lock(m_);
    ++lost_;
    cv_.notify_one();
  }

  std::function<std::unique_ptr<Conn>()> open_;
  std::mutex m_;
  std::condition_variable cv_;
  std::vector<std::unique_ptr<Conn>> idle_;
  int lost_ = 0;  // slots whose connection broke; reopened on the next borrow
};

}  // namespace qserver
