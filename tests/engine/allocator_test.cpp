// The allocator set up as the program sets it: a screen-sized buffer freed goes back to the
// system, also after a larger one was freed before it. With glibc's own moving threshold the
// second buffer would come from the heap, and what it frees would stay with the process (the
// resident size of a long play then climbs journey by journey).
#include "engine/allocator.h"

#include <gtest/gtest.h>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include <cstdlib>
#include <cstring>

namespace engine {
namespace {

#if defined(__GLIBC__)
// Bytes the allocator holds in mappings of their own.
std::size_t mappedBytes() { return mallinfo2().hblkhd; }

TEST(AllocatorTest, ScreenSizedBuffersKeepMappingsOfTheirOwnAfterALargerOneIsFreed) {
  ASSERT_TRUE(settleAllocator());
  constexpr std::size_t kPhoto = 1080 * 2340 * 4;  // the pixels of a tall phone's screen
  constexpr std::size_t kScreen = 720 * 1140 * 4;
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    void* photo = std::malloc(kPhoto);
    ASSERT_NE(photo, nullptr);
    std::memset(photo, 1, kPhoto);
    std::free(photo);
    const std::size_t before = mappedBytes();
    void* screen = std::malloc(kScreen);
    ASSERT_NE(screen, nullptr);
    std::memset(screen, 1, kScreen);
    EXPECT_GE(mappedBytes(), before + kScreen) << "the screen-sized buffer came from the heap";
    std::free(screen);
    EXPECT_LE(mappedBytes(), before) << "the freed buffer stayed with the process";
  }
  // Under the threshold, small blocks stay in the heap as before.
  const std::size_t before = mappedBytes();
  void* small = std::malloc(kOwnMappingFrom / 2);
  EXPECT_EQ(mappedBytes(), before);
  std::free(small);
}
#endif

}  // namespace
}  // namespace engine
