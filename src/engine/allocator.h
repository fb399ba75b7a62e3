// How the process's allocator gives memory back, set once at start by the program.
//
// glibc's allocator serves a large request (a screen-sized picture, a photo's pixels, a
// puzzle's tiles) with a mapping of its own and returns it to the system on free; but each
// such free raises its threshold for mappings to the freed size, so the next screen-sized
// buffers come from the heap instead, where what is freed stays with the process. Over an
// afternoon of photos and puzzles the resident size then climbs about 1 MB a journey without
// any object being leaked. Fixed thresholds keep large buffers in mappings of their own and
// let the heap's free top go back to the system.
#pragma once

#include <cstddef>

namespace engine {

// Requests of at least this many bytes get a mapping of their own, returned on free.
inline constexpr std::size_t kOwnMappingFrom = 256 << 10;
// Free memory at the top of a heap beyond this many bytes goes back to the system.
inline constexpr std::size_t kTrimAbove = 256 << 10;

// Sets the allocator's thresholds (where the allocator has them; elsewhere it does nothing).
// Returns false when the allocator refused them.
bool settleAllocator();

}  // namespace engine
