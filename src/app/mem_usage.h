// `memUsage` and `monitorMem`: one log line with the heap and texture memory in use and the
// highest values seen, once or every frame.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "app/log.h"
#include "engine/engine.h"

namespace app {

class MemoryMonitor {
 public:
  MemoryMonitor(engine::Engine& engine, const Log& log) : engine_(engine), log_(log) {}
  ~MemoryMonitor() { monitorMem(true); }
  MemoryMonitor(const MemoryMonitor&) = delete;
  MemoryMonitor& operator=(const MemoryMonitor&) = delete;

  // Logs "<label>| MEM: m - high: h | TEX: t - high: h |" in megabytes. MEM is the heap in
  // use (this program has no garbage collector to run first); TEX is the pixels of the
  // pictures held by the display tree's images and snapshots.
  void memUsage(std::string_view label = {});
  // Runs memUsage every frame, or stops doing so when `stop` is true.
  void monitorMem(bool stop = false);

  // The line memUsage logs for the given measures, in bytes (the highs are updated first).
  std::string usageLine(std::string_view label, size_t heapBytes, size_t textureBytes);

  static size_t heapInUse();
  static size_t textureMemory(const engine::DisplayObject& root);

 private:
  engine::Engine& engine_;
  const Log& log_;
  double heapHigh_ = 0;
  double textureHigh_ = 0;
  engine::ListenerId frameListener_ = 0;
};

}  // namespace app
