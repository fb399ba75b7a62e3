// JavaScript library functions of the browser edition (linked with --js-library, after
// emscripten's own, so that a function named here replaces emscripten's of the same name).
mergeInto(LibraryManager.library, {
  // The pixel ratio SDL sizes the canvas's drawing buffer by, and the program its screen by:
  // the device's, at most 2. The pictures carry 2x detail at most, so a buffer of 3x only
  // costs drawing time; the browser scales the 2x buffer to the device's pixels.
  emscripten_get_device_pixel_ratio__sig: 'd',
  emscripten_get_device_pixel_ratio: function() {
    return Math.min(window.devicePixelRatio || 1, 2);
  },
});
