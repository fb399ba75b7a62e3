// The allocator set up as the program sets it: a screen-sized buffer freed goes back to the
// system, also after a larger one was freed before it. With glibc's own moving threshold the
// second buffer would come from the heap, and what it frees would stay with the process (the
// resident size of a long play then climbs journey by journey).
#include "engine/allocator.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

// The thresholds are glibc's: under AddressSanitizer, malloc is the sanitizer's own.
#if defined(__GLIBC__) && !defined(__SANITIZE_ADDRESS__)
// Bytes the allocator holds in mappings of their own.
std::size_t mappedBytes() { return mallinfo2().hblkhd; }

// A block of `bytes`, written all through, that the compiler may not leave out.
void* block(std::size_t bytes) {
  void* p = std::malloc(bytes);
  if (p) std::memset(p, 1, bytes);
  asm volatile("" : : "g"(p) : "memory");
  return p;
}
void release(void* p) {
  asm volatile("" : : "g"(p) : "memory");
  std::free(p);
}

// The walk of blocks, in a process of its own from its start (as the program settles the
// allocator first thing): what other tests freed before would otherwise serve the blocks from
// the heap whatever the thresholds. Returns the exit code: 0, or 1 with the fault on stderr.
int screenSizedBlocksGoBack() {
  if (!settleAllocator()) return std::fputs("the allocator refused the thresholds\n", stderr), 1;
  constexpr std::size_t kPhoto = 1080 * 2340 * 4;  // the pixels of a tall phone's screen
  constexpr std::size_t kScreen = 720 * 1140 * 4;
  for (int round = 0; round < 3; ++round) {
    release(block(kPhoto));
    const std::size_t before = mappedBytes();
    void* screen = block(kScreen);
    const bool mapped = mappedBytes() >= before + kScreen;
    release(screen);
    const bool givenBack = mappedBytes() <= before;
    if (!mapped) return std::fprintf(stderr, "round %d: the screen-sized block came from the heap\n", round), 1;
    if (!givenBack) return std::fprintf(stderr, "round %d: the freed block stayed with the process\n", round), 1;
  }
  // Under the threshold, blocks stay in the heap as before.
  const std::size_t before = mappedBytes();
  void* small = block(kOwnMappingFrom / 2);
  const bool inHeap = mappedBytes() == before;
  release(small);
  if (!inHeap) return std::fputs("a block under the threshold got a mapping\n", stderr), 1;
  return 0;
}

TEST(AllocatorTest, ScreenSizedBuffersKeepMappingsOfTheirOwnAfterALargerOneIsFreed) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");  // the child starts the test program anew
  EXPECT_EXIT(std::exit(screenSizedBlocksGoBack()), testing::ExitedWithCode(0), "");
}
#endif

}  // namespace
}  // namespace engine
