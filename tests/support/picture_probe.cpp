// Reads a saved picture (PNG or JPEG) for the walk-throughs, which cannot open pictures
// themselves: prints "size W H", then "pixel X Y R G B A" for each pixel asked for, in the
// picture's own pixels. Exit code 1 when the picture cannot be read or a point is outside it.
//
//   picture_probe FILE [X Y]...
#include <SDL.h>
#include <SDL_image.h>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

struct SurfaceFree {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using Surface = std::unique_ptr<SDL_Surface, SurfaceFree>;

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2 || argc % 2 != 0) {
    std::fprintf(stderr, "usage: picture_probe FILE [X Y]...\n");
    return 2;
  }
  Surface loaded(IMG_Load(argv[1]));
  if (!loaded) {
    std::fprintf(stderr, "cannot read %s: %s\n", argv[1], IMG_GetError());
    return 1;
  }
  // One known layout, whatever the file holds.
  Surface picture(SDL_ConvertSurfaceFormat(loaded.get(), SDL_PIXELFORMAT_ABGR8888, 0));
  if (!picture) return 1;
  std::printf("size %d %d\n", picture->w, picture->h);
  for (int i = 2; i + 1 < argc; i += 2) {
    const int x = std::atoi(argv[i]);
    const int y = std::atoi(argv[i + 1]);
    if (x < 0 || y < 0 || x >= picture->w || y >= picture->h) {
      std::fprintf(stderr, "pixel %d %d is outside the %dx%d picture\n", x, y, picture->w, picture->h);
      return 1;
    }
    const auto* rgba = static_cast<const Uint8*>(picture->pixels) + y * picture->pitch + x * 4;
    std::printf("pixel %d %d %d %d %d %d\n", x, y, rgba[0], rgba[1], rgba[2], rgba[3]);
  }
  return 0;
}
