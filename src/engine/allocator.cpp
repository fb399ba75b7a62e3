#include "engine/allocator.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace engine {

bool settleAllocator() {
#if defined(__GLIBC__)
  // Setting either threshold also ends glibc's own raising of them as large blocks are freed.
  const bool mapped = mallopt(M_MMAP_THRESHOLD, static_cast<int>(kOwnMappingFrom)) == 1;
  const bool trimmed = mallopt(M_TRIM_THRESHOLD, static_cast<int>(kTrimAbove)) == 1;
  return mapped && trimmed;
#else
  return true;
#endif
}

}  // namespace engine
