#pragma once
// Decodes the pictures a scene shows first on worker threads, started before
// the window and renderer open, so that PNG decoding overlaps their start-up
// instead of delaying the first frame. The sprite store takes each decoded
// picture when it first needs it; pictures nobody took are freed by release().
#include <SDL.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qv::sdl {

class PicturePrefetch {
 public:
  /// Starts decoding <artDir>/<name>.png for each name (needs IMG_Init done).
  PicturePrefetch(const std::string& artDir, std::vector<std::string> names);
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  /// The decoded picture of `name`, waiting for it if it is still being decoded;
  /// the caller owns it. False if `name` was never asked for (or already taken).
  bool take(const std::string& name, SDL_Surface*& surface);
  /// Waits until every picture asked for is decoded.
  void waitAll();
  /// Stops the workers and frees every picture not taken.
  void release();

 private:
  struct Slot {
    std::string name, path;
    SDL_Surface* surface = nullptr;
    bool done = false, taken = false;
  };
  void work();

  std::mutex mutex_;
  std::condition_variable decoded_;
  std::vector<Slot> slots_;
  size_t next_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace qv::sdl
