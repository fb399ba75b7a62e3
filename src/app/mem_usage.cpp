/*
 * Measures heap and texture memory and logs both beside their highest values so far. memUsage
 * takes the measures and usageLine formats them; monitorMem merely repeats memUsage through a
 * frame listener. The highs live in the monitor, so single calls and per-frame calls raise the
 * same ones.
 */
#include "app/mem_usage.h"

#include <malloc.h>

#include <algorithm>
#include <cstdio>
#include <set>

#include "engine/group.h"
#include "engine/image.h"
#include "engine/snapshot.h"

namespace app {

namespace {

constexpr double kBytesPerMegabyte = 1024.0 * 1024.0;
constexpr size_t kBytesPerPixel = 4;

// The set makes a texture shared by several images count once. An object without a texture puts a
// null in it, which textureMemory skips.
void collectTextures(const engine::DisplayObject& object, std::set<const engine::Texture*>& out) {
  if (const auto* image = dynamic_cast<const engine::Image*>(&object)) out.insert(image->texture().get());
  // A snapshot holds its own texture besides those of the objects in its group, so both are
  // collected.
  if (const auto* snapshot = dynamic_cast<const engine::Snapshot*>(&object)) {
    out.insert(snapshot->texture().get());
    collectTextures(*snapshot->groupPtr(), out);
  }
  if (const auto* group = dynamic_cast<const engine::Group*>(&object)) {
    for (const auto& child : group->children()) collectTextures(*child, out);
  }
}

}  // namespace

void MemoryMonitor::memUsage(std::string_view label) {
  const size_t textures = textureMemory(engine_.stage()) + textureMemory(*engine_.native().alerts().layer());
  log_.line("UTILS", usageLine(label, heapInUse(), textures));
}

void MemoryMonitor::monitorMem(bool stop) {
  // The old listener goes first, so repeated calls never leave two running; 0 stands for none.
  if (frameListener_ != 0) engine_.events().removeListener(frameListener_);
  frameListener_ = 0;
  if (stop) return;
  frameListener_ = engine_.events().addFrameListener([this](const engine::FrameEvent&) { memUsage(); });
}

std::string MemoryMonitor::usageLine(std::string_view label, size_t heapBytes, size_t textureBytes) {
  const double heap = static_cast<double>(heapBytes) / kBytesPerMegabyte;
  const double texture = static_cast<double>(textureBytes) / kBytesPerMegabyte;
  heapHigh_ = std::max(heapHigh_, heap);
  textureHigh_ = std::max(textureHigh_, texture);
  char buffer[160];
  std::snprintf(buffer, sizeof buffer, "| MEM: %.8f - high: %.8f | TEX: %.6f - high: %.6f |", heap, heapHigh_,
                texture, textureHigh_);
  return std::string(label) + buffer;
}

size_t MemoryMonitor::heapInUse() { return mallinfo2().uordblks; }

size_t MemoryMonitor::textureMemory(const engine::DisplayObject& root) {
  std::set<const engine::Texture*> textures;
  collectTextures(root, textures);
  size_t bytes = 0;
  for (const engine::Texture* texture : textures) {
    // Widening before multiplying keeps the product in size_t. A 1024 by 512 texture counts as
    // 2,097,152 bytes, logged as 2.000000.
    if (texture) bytes += static_cast<size_t>(texture->width()) * static_cast<size_t>(texture->height()) * kBytesPerPixel;
  }
  return bytes;
}

}  // namespace app
