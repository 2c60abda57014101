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

#include "engine/sdl/picture_fit.h"

namespace qv::sdl {

class PicturePrefetch {
 public:
  /// Starts decoding <artDir>/<name>.png for each name (needs IMG_Init done),
  /// each shrunk as `fit` says.
  PicturePrefetch(const std::string& artDir, std::vector<std::string> names, PictureFit fit = {});
  ~PicturePrefetch();
  PicturePrefetch(const PicturePrefetch&) = delete;
  PicturePrefetch& operator=(const PicturePrefetch&) = delete;

  /// The decoded picture of `name`, waiting for it if it is still being decoded;
  /// the caller owns its surface. False if `name` was never asked for, is already
  /// taken or could not be read.
  bool take(const std::string& name, DecodedPicture& picture);
  /// Waits until every picture asked for is decoded.
  void waitAll();
  /// Stops the workers and frees every picture not taken.
  void release();

 private:
  struct Slot {
    std::string name;
    DecodedPicture picture;
    bool done = false, taken = false;
  };
  void work();

  const std::string dir_;
  const PictureFit fit_;
  std::mutex mutex_;
  std::condition_variable decoded_;
  std::vector<Slot> slots_;
  size_t next_ = 0;
  bool stop_ = false;
  std::vector<std::thread> workers_;
};

}  // namespace qv::sdl
