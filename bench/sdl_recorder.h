// Records the drawing calls the game makes to SDL's renderer, and plays them back with
// nothing else: the floor under a frame's drawing. The calls are caught where the program
// calls them (this file's definitions stand in for SDL's in the benchmark program and pass
// every call on), so the game is unchanged.
//
// A recording names SDL's own textures, so it is played back at once, before anything the
// frame drew with can go away.
#pragma once

namespace bench_support {

class SdlRecorder {
 public:
  // Records the calls made from now on (and keeps making them).
  static void start();
  // Stops recording; the recording is kept for replay().
  static void stop();
  // Makes every recorded call again, in order.
  static void replay();
  // How many calls the recording holds.
  static int calls();
};

}  // namespace bench_support
