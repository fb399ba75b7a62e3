// The browser edition's options come from the address of its page:
//   index.html?edition=itunes&debug=1&server=https://host:port&screen=640x960&ads-sandbox=off
// Each key is the desktop program's option of the same name (see `frostella --help`); "debug"
// takes 1/true/yes. Without `server` the maker's servers are the page's own origin, so the page
// and the servers it talks to share one origin. `ads-sandbox` is "off", a file inside the
// page's files, or the sandbox document itself (a JSON object). `set` may repeat.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace frostella {

struct PageOptions {
  std::vector<std::string> arguments;  // as the desktop program's command line
  std::string adsSandboxDocument;      // a JSON ads-sandbox document given in the address
  std::vector<std::string> ignored;    // keys of the address that are no option
};

// Where the browser edition keeps its folders.
inline constexpr const char* kPageDocuments = "/documents";  // IndexedDB
inline constexpr const char* kPagePhotos = "/photos";        // each photo is offered as a download

// `query` is the address's query ("?a=b&c=d", the "?" optional), `origin` the page's
// scheme://host:port, `screen` the size the page offers ("WxH" device pixels) when the address
// names none. `sandboxFile` is where the caller will write a JSON sandbox document.
PageOptions pageOptions(std::string_view query, std::string_view origin, std::string_view screen,
                        std::string_view sandboxFile);

// A query value with its percent escapes and "+" (a space) decoded.
std::string decodeQueryValue(std::string_view text);

}  // namespace frostella
