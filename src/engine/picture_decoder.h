// Decodes pictures from outside off the event thread. A worker thread reads the file, checks
// it against its bound (picture_file.h) and decodes it; the finished picture waits until the
// event thread takes it between frames (deliver), so no frame ever waits on a decode and
// textures are only made on the thread that draws. A request can be cancelled at any time,
// also from inside another request's callback; a cancelled picture is freed unseen.
#pragma once

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "engine/picture_file.h"
#include "engine/surface.h"

namespace engine {

class PictureDecoder {
 public:
  using Id = uint64_t;
  // Runs on the worker after the decode: further work on the pixels that should not hold up
  // frames either (a fill effect). It must touch nothing the event thread uses.
  using Prepare = std::function<SurfacePtr(SurfacePtr)>;
  // Runs on the event thread with the picture, or with null and the reason it was refused.
  using Done = std::function<void(SurfacePtr picture, const std::string& error)>;

  PictureDecoder() = default;
  ~PictureDecoder();  // stops the worker after the decode it is doing; drops the rest
  PictureDecoder(const PictureDecoder&) = delete;
  PictureDecoder& operator=(const PictureDecoder&) = delete;

  // Makes a picture on the worker: CPU work too long for a frame (a blurred rectangle).
  using Make = std::function<SurfacePtr()>;

  Id decode(std::filesystem::path file, PictureBound bound, Done done, Prepare prepare = nullptr);
  // Runs `make` on the worker, in turn with the decodes; `done` gets what it made (null: it
  // made nothing) between frames, as a decode's.
  Id make(Make make, Done done);
  void cancel(Id id);
  // Calls the callbacks of the decodes finished so far, in the order they were asked for.
  void deliver();
  // Requests neither delivered nor cancelled.
  bool busy() const { return !waiting_.empty(); }
  // Blocks until every request asked so far is finished (not delivered), or `limit` passed.
  void waitForAll(std::chrono::milliseconds limit);

 private:
  struct Job {
    Id id = 0;
    std::filesystem::path file;
    PictureBound bound;
    Prepare prepare;
    Make make;  // set: a picture to make, not a file to decode
  };
  struct Result {
    Id id = 0;
    SurfacePtr picture;
    std::string error;
  };
  void work();
  static Result run(Job& job);

  std::map<Id, Done> waiting_;  // event thread only
  Id nextId_ = 1;

  std::mutex mutex_;
  std::condition_variable wake_;      // the worker: a job or the stop
  std::condition_variable finished_;  // waitForAll: a result
  std::deque<Job> jobs_;
  std::vector<Result> results_;
  size_t running_ = 0;
  bool stopping_ = false;
  std::thread worker_;  // started by the first request
};

}  // namespace engine
