// A picture in the processor's memory (an SDL surface) and its one owner: whoever holds the
// pointer frees the pixels, however it lets go of them.
#pragma once

#include <SDL.h>

#include <memory>

namespace engine {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace engine
