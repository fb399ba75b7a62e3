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

// A whole PNG of width x height transparent pixels whose image data goes on past its rows
// with zeros deflated to about `dataBytes`: a decoder that reads to the end of the data
// inflates about a thousand times that, for a picture of a few pixels.
std::string pngPadded(int width, int height, size_t dataBytes);
// A progressive JPEG of width x height grey pixels (at most 65535 a side) whose smallest scan,
// one coefficient band ended at once for every block, is repeated `scans` times: each costs
// a decoder a pass over every block, while adding a dozen bytes to the file.
std::string jpegScans(int width, int height, int scans);

}  // namespace maker_server
