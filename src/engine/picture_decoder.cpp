/*
 * Loads or makes pictures on one worker thread and hands them back through callbacks. decode() and
 * make() store the callback under an id and queue a job, the worker runs the jobs in order, and
 * deliver() calls the callbacks on its caller's thread. The mutex guards the jobs, the results and
 * the running count; waiting_ and nextId_ are used without it, so decode(), make(), cancel() and
 * deliver() belong on one thread. Where there are no worker threads, deliver() runs the jobs
 * itself.
 */
#include "engine/picture_decoder.h"

#include <SDL_image.h>

#include <algorithm>
#include <cmath>

#include "engine/threads.h"

namespace engine {

namespace {

// The picture scaled down to fit `bound`'s fit size, or as it is when it fits already.
SurfacePtr fitted(SurfacePtr picture, const PictureBound& bound) {
  if (bound.fitWidth <= 0 || bound.fitHeight <= 0) return picture;
  if (picture->w <= bound.fitWidth && picture->h <= bound.fitHeight) return picture;
  // The smaller ratio keeps the proportions: 1000 x 600 into 100 x 100 gives 0.1, so 100 x 60.
  const double scale = std::min(static_cast<double>(bound.fitWidth) / picture->w,
                                static_cast<double>(bound.fitHeight) / picture->h);
  // At least 1, since a very flat picture can round to 0: 2000 x 1 into 100 x 100 gets a height of
  // 0.05.
  const int width = std::max(1, static_cast<int>(std::lround(picture->w * scale)));
  const int height = std::max(1, static_cast<int>(std::lround(picture->h * scale)));
  // The linear stretch needs both surfaces in the same 32-bit format.
  SurfacePtr source(SDL_ConvertSurfaceFormat(picture.get(), SDL_PIXELFORMAT_ARGB8888, 0));
  picture.reset();  // only one full-size copy at a time
  SurfacePtr small(SDL_CreateRGBSurfaceWithFormat(0, width, height, 32, SDL_PIXELFORMAT_ARGB8888));
  if (!source || !small) return nullptr;
  // Halving first keeps the linear filter from skipping pixels: each step averages 2 x 2.
  while (source->w >= 2 * width && source->h >= 2 * height) {
    // From 1000 x 600 down to 100 x 60 the sizes go 500 x 300, 250 x 150, 125 x 75; the last
    // stretch does the rest.
    SurfacePtr half(SDL_CreateRGBSurfaceWithFormat(0, source->w / 2, source->h / 2, 32, SDL_PIXELFORMAT_ARGB8888));
    if (!half || SDL_SoftStretchLinear(source.get(), nullptr, half.get(), nullptr) != 0) return nullptr;
    source = std::move(half);
  }
  if (SDL_SoftStretchLinear(source.get(), nullptr, small.get(), nullptr) != 0) return nullptr;
  return small;
}

}  // namespace

PictureDecoder::~PictureDecoder() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
    jobs_.clear();
  }
  wake_.notify_all();
  // A job already running is finished first, but its callback is not called.
  if (worker_.joinable()) worker_.join();
}

PictureDecoder::Id PictureDecoder::decode(std::filesystem::path file, PictureBound bound, Done done, Prepare prepare) {
  const Id id = nextId_++;
  waiting_.emplace(id, std::move(done));
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back({id, std::move(file), bound, std::move(prepare)});
    if (hasWorkerThreads() && !worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
  return id;
}

PictureDecoder::Id PictureDecoder::make(Make make, Done done) {
  const Id id = nextId_++;
  waiting_.emplace(id, std::move(done));
  {
    std::lock_guard lock(mutex_);
    Job job;
    job.id = id;
    job.make = std::move(make);
    jobs_.push_back(std::move(job));
    if (hasWorkerThreads() && !worker_.joinable()) worker_ = std::thread([this] { work(); });
  }
  wake_.notify_one();
  return id;
}

void PictureDecoder::cancel(Id id) {
  // This alone silences the request: a job already running goes on, and deliver() drops its
  // result.
  waiting_.erase(id);
  std::lock_guard lock(mutex_);
  std::erase_if(jobs_, [id](const Job& job) { return job.id == id; });
}

void PictureDecoder::deliver() {
  std::vector<Result> finished;
  {
    std::lock_guard lock(mutex_);
    if (!hasWorkerThreads()) {
      // Runs with the mutex held, so a make or prepare step must not call back into this decoder.
      for (Job& job : jobs_) results_.push_back(run(job));
      jobs_.clear();
    }
    // Taken out so that callbacks run without the mutex and may call decode() or cancel().
    finished.swap(results_);
  }
  std::sort(finished.begin(), finished.end(), [](const Result& a, const Result& b) { return a.id < b.id; });
  for (Result& result : finished) {
    // A callback may cancel a later request or ask for new ones: look each one up afresh.
    const auto found = waiting_.find(result.id);
    if (found == waiting_.end()) continue;
    Done done = std::move(found->second);
    waiting_.erase(found);
    done(std::move(result.picture), result.error);
  }
}

void PictureDecoder::waitForAll(std::chrono::milliseconds limit) {
  if (!hasWorkerThreads()) return;  // deliver() does the work
  std::unique_lock lock(mutex_);
  // A job being run has already left the queue, hence the second test.
  finished_.wait_for(lock, limit, [this] { return jobs_.empty() && running_ == 0; });
}

void PictureDecoder::work() {
  std::unique_lock lock(mutex_);
  for (;;) {
    wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
    if (stopping_) return;
    Job job = std::move(jobs_.front());
    jobs_.pop_front();
    ++running_;
    lock.unlock();
    Result result = run(job);
    job = {};  // the prepare step's captures go on this thread, as they were used here
    lock.lock();
    --running_;
    // Added under the same lock as the count above, so waitForAll() cannot see the work done with
    // its result missing.
    results_.push_back(std::move(result));
    finished_.notify_all();
  }
}

PictureDecoder::Result PictureDecoder::run(Job& job) {
  Result result{job.id, nullptr, {}};
  if (job.make) {
    result.picture = job.make();
    if (!result.picture) result.error = "could not be made";
    return result;
  }
  // The header first: a picture past its bound is never decoded.
  const PictureCheck check = checkPictureFile(job.file, job.bound);
  if (!check.ok) {
    result.error = check.error;
    return result;
  }
  result.picture.reset(IMG_Load(job.file.c_str()));
  if (!result.picture) {
    result.error = std::string("does not decode: ") + IMG_GetError();
    return result;
  }
  // The bound was checked against the header's size, which says nothing about a picture of another
  // size.
  if (result.picture->w != check.size.width || result.picture->h != check.size.height) {
    result.picture.reset();
    result.error = "decodes to another size than its header says";
    return result;
  }
  result.picture = fitted(std::move(result.picture), job.bound);
  if (!result.picture) {
    result.error = "cannot be scaled down to its place";
    return result;
  }
  if (job.prepare) result.picture = job.prepare(std::move(result.picture));
  if (!result.picture) result.error = "could not be prepared";
  return result;
}

}  // namespace engine
