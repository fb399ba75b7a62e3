// Pictures that claim far more than they hold: a small file whose header announces a picture
// of gigabytes. What a client must refuse from its header alone.
#pragma once

#include <string>

namespace maker_server {

// A whole PNG of width x height transparent pixels (RGBA): its rows of zeros compress to
// about a thousandth of what they decode to (16384 x 16384 is about 1 MB).
std::string pngBomb(int width, int height);
// A JPEG of about 2 KB whose frame header claims width x height (at most 65535 a side): a
// plain grey picture whose scan data stops short, as a decoder forgives.
std::string jpegBomb(int width, int height);

}  // namespace maker_server
