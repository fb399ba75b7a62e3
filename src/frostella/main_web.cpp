// frostella in the browser: the options come from the page's address (page_options.h), then
// the program runs as on the desktop; its frame loop is the browser's animation frame.
#include <emscripten.h>
#include <emscripten/html5.h>

#include <fstream>
#include <iostream>
#include <string>

#include "app/options.h"
#include "frostella/page_options.h"
#include "frostella/program.h"

namespace {

constexpr const char* kSandboxFile = "/tmp/ads-sandbox.json";

// The window's size is in CSS pixels; `ratio` is the one the canvas's buffer is sized by
// (emscripten_get_device_pixel_ratio: the device's, at most 2).
EM_JS(char*, pageText, (int which, double ratio), {
  const screen = Math.round(window.innerWidth * ratio) + 'x' + Math.round(window.innerHeight * ratio);
  const text = [location.search, location.origin, screen][which];
  const size = lengthBytesUTF8(text) + 1;
  const at = _malloc(size);
  stringToUTF8(text, at, size);
  return at;
});

std::string pageValue(int which) {
  char* text = pageText(which, emscripten_get_device_pixel_ratio());
  std::string value(text);
  free(text);
  return value;
}

}  // namespace

int main() {
  const frostella::PageOptions page = frostella::pageOptions(pageValue(0), pageValue(1), pageValue(2), kSandboxFile);
  for (const std::string& key : page.ignored) {
    std::cerr << "frostella: \"" << key << "\" in the page address is no option; ignored\n";
  }
  if (!page.adsSandboxDocument.empty()) std::ofstream(kSandboxFile) << page.adsSandboxDocument;
  const app::ParsedOptions parsed = app::parseOptions(page.arguments);
  if (!parsed.options) {
    std::cerr << "frostella: " << parsed.error << '\n';
    return 2;
  }
  return frostella::runProgramForPage(*parsed.options);
}
