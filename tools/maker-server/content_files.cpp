/*
 * Serves files from the kit's content folder and vets query values that become part of a file
 * name. Handlers build a relative path, often from a word passed by fileWord, and give it to
 * answerFile, or to answerFirstFile when several files may serve.
 */
#include <algorithm>
#include <cctype>
#include <fstream>
#include <sstream>

#include "kit.h"

namespace maker_server {

namespace {

std::string contentTypeOf(const std::filesystem::path& file) {
  const std::string ext = file.extension().string();
  if (ext == ".json") return "application/json";
  if (ext == ".png") return "image/png";
  if (ext == ".jpg" || ext == ".jpeg") return "image/jpeg";
  if (ext == ".html") return "text/html";
  return "text/plain";
}

bool fileWordChar(unsigned char c) { return std::isalnum(c) || c == '_' || c == '-' || c == '.'; }

}  // namespace

// One empty result covers a missing, empty or unfit value. "store_1.json" passes, while "../x"
// fails on its leading dot and again on its slash.
std::optional<std::string> fileWord(const httplib::Request& request, const std::string& key) {
  if (!request.has_param(key.c_str())) return std::nullopt;
  const std::string value = request.get_param_value(key.c_str());
  if (value.empty() || value.front() == '.' || !std::all_of(value.begin(), value.end(), fileWordChar)) {
    return std::nullopt;
  }
  return value;
}

void answerFile(const Kit& kit, const std::filesystem::path& relative, httplib::Response& response) {
  std::ifstream in(kit.content / relative, std::ios::binary);
  if (!in) {
    response.status = 404;
    response.set_content("not found: " + relative.string() + "\n", "text/plain");
    return;
  }
  std::ostringstream bytes;
  bytes << in.rdbuf();
  response.status = 200;
  response.set_content(bytes.str(), contentTypeOf(relative));
}

void answerFirstFile(const Kit& kit, std::initializer_list<std::filesystem::path> candidates,
                     httplib::Response& response) {
  for (const auto& candidate : candidates) {
    std::error_code ignored;
    if (std::filesystem::is_regular_file(kit.content / candidate, ignored)) {
      answerFile(kit, candidate, response);
      return;
    }
  }
  // No candidate exists, so the first one goes through answerFile to get the 404 that names it.
  // The list must hold at least one path.
  answerFile(kit, *candidates.begin(), response);
}

}  // namespace maker_server
