// The browser edition's page, served from a folder beside the endpoints, so that the game and
// the maker's servers share one origin (the page asks the servers at its own address).
//
// The folder's files answer GET and HEAD before any endpoint; a path that names no file there
// goes on to the endpoints as before. Every file is sent with "Cache-Control: no-cache": the
// service worker keeps the copies for offline play, and a new build must reach it at once.
#include "kit.h"

namespace maker_server {

bool servePage(httplib::Server& server, const std::filesystem::path& folder) {
  // The types a browser insists on: a wasm module compiles while it streams only when it is
  // labelled application/wasm, and a manifest is read by its own type.
  static const std::pair<const char*, const char*> kTypes[] = {
      {"wasm", "application/wasm"},         {"js", "text/javascript"},
      {"webmanifest", "application/manifest+json"}, {"data", "application/octet-stream"},
      {"html", "text/html"},                {"png", "image/png"},
      {"json", "application/json"},         {"txt", "text/plain"},
  };
  for (const auto& [extension, type] : kTypes) server.set_file_extension_and_mimetype_mapping(extension, type);
  return server.set_mount_point("/", folder.string(), {{"Cache-Control", "no-cache"}});
}

}  // namespace maker_server
