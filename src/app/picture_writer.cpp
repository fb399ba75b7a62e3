#include "app/picture_writer.h"

#include <memory>
#include <utility>

namespace app {

void PictureWriter::submit(Job job, Done done) {
  struct Task {
    Job job;
    Result result;
  };
  auto task = std::make_shared<Task>(Task{std::move(job), std::nullopt});
  jobs_.submit(
      [task] {
        task->result = task->job ? task->job() : std::nullopt;
        task->job = nullptr;  // whatever it held (the picture) goes here, off the event thread
      },
      [task, done = std::move(done)] {
        if (done) done(task->result);
      });
}

}  // namespace app
