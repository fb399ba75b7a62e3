// Comparing two pictures read back from the screen, pixel by pixel.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <cstdlib>

namespace test_support {

// The number of pixels (4 bytes each) whose colour differs by more than `tolerance` in some
// channel, alpha aside; -1 when the pictures are missing or of different sizes.
inline int differingPixels(SDL_Surface* a, SDL_Surface* b, int tolerance = 0) {
  if (!a || !b || a->w != b->w || a->h != b->h) return -1;
  int differing = 0;
  for (int y = 0; y < a->h; ++y) {
    const auto* rowA = static_cast<const uint8_t*>(a->pixels) + y * a->pitch;
    const auto* rowB = static_cast<const uint8_t*>(b->pixels) + y * b->pitch;
    for (int x = 0; x < a->w * 4; x += 4) {
      for (int c = 0; c < 3; ++c) {
        if (std::abs(rowA[x + c] - rowB[x + c]) > tolerance) {
          ++differing;
          break;
        }
      }
    }
  }
  return differing;
}

}  // namespace test_support
