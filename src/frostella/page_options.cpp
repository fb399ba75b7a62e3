/*
 * Turns a page's query string into the argument list that a command line would give. Each
 * non-empty pair between "&" signs is split, then decoded, and becomes an option with its value,
 * the debug switch, a sandbox document or an ignored key. The server and screen defaults are
 * appended last, and only where the query had no such key.
 */
#include "frostella/page_options.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace frostella {

namespace {

// The address keys that are options with a value, by the option they become.
constexpr std::array kValueOptions = {"edition",      "server", "screen",       "ads-sandbox", "platform",
                                      "api-level",    "model",  "installed-apps", "seed",      "now",
                                      "set"};

// An empty value counts as true, so a bare "debug" in the address switches it on.
bool isTrue(std::string_view value) {
  std::string lower(value);
  std::transform(lower.begin(), lower.end(), lower.begin(), [](unsigned char c) { return std::tolower(c); });
  return lower.empty() || lower == "1" || lower == "true" || lower == "yes";
}

int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

std::string decodeQueryValue(std::string_view text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (c == '+') {
      out += ' ';
    } else if (c == '%' && i + 2 < text.size() && hexDigit(text[i + 1]) >= 0 && hexDigit(text[i + 2]) >= 0) {
      // For "%41" this gives 4 * 16 + 1 = 65, the letter A; a cut-off "%4" at the end is copied
      // unchanged.
      out += static_cast<char>(hexDigit(text[i + 1]) * 16 + hexDigit(text[i + 2]));
      i += 2;
    } else {
      out += c;  // a "%" that starts no escape stays as it is
    }
  }
  return out;
}

PageOptions pageOptions(std::string_view query, std::string_view origin, std::string_view screen,
                        std::string_view sandboxFile) {
  PageOptions page;
  std::vector<std::string>& args = page.arguments;
  // Neither key is in kValueOptions, so the address cannot move these folders.
  args = {"--documents", kPageDocuments, "--photos", kPagePhotos};
  if (query.starts_with('?')) query.remove_prefix(1);
  bool haveServer = false, haveScreen = false;
  while (!query.empty()) {
    const size_t end = query.find('&');
    const std::string_view pair = query.substr(0, end);
    // Without the npos case, end + 1 would wrap to 0 and the last pair would be read forever.
    query = end == std::string_view::npos ? std::string_view{} : query.substr(end + 1);
    if (pair.empty()) continue;
    const size_t equals = pair.find('=');
    // Decoding follows the split, so an escaped "&" or "=" (%26, %3D) stays inside its key or
    // value.
    const std::string key = decodeQueryValue(pair.substr(0, equals));
    const std::string value = equals == std::string_view::npos ? "" : decodeQueryValue(pair.substr(equals + 1));
    if (key == "debug") {
      if (isTrue(value)) args.push_back("--debug");
      continue;
    }
    if (std::find(kValueOptions.begin(), kValueOptions.end(), key) == kValueOptions.end()) {
      page.ignored.push_back(key);
      continue;
    }
    if (key == "ads-sandbox" && value.starts_with('{')) {
      page.adsSandboxDocument = value;
      // The option carries the file's path, not the JSON, so the caller must write the document
      // there before the run reads it.
      args.insert(args.end(), {"--ads-sandbox", std::string(sandboxFile)});
      continue;
    }
    haveServer = haveServer || key == "server";
    haveScreen = haveScreen || key == "screen";
    // Repeated keys are all kept, in address order.
    args.insert(args.end(), {"--" + key, value});
  }
  // The maker's servers are the page's own origin unless the address names others; a page
  // opened from a file has no origin to ask ("null"), and then no servers are configured.
  if (!haveServer && (origin.starts_with("http://") || origin.starts_with("https://"))) {
    args.insert(args.end(), {"--server", std::string(origin)});
  }
  if (!haveScreen && !screen.empty()) args.insert(args.end(), {"--screen", std::string(screen)});
  return page;
}

}  // namespace frostella
