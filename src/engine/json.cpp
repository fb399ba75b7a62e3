#include "engine/json.h"

#include <string>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `text` without the commas that stand right before a closing '}' or ']' (whitespace between
// is allowed) outside strings. Only a comma that follows a value goes: "[,]" and "[1,,]" stay
// as they are, and so stay invalid.
std::string withoutTrailingCommas(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  bool escaped = false;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      if (escaped) {
        escaped = false;
      } else if (c == '\\') {
        escaped = true;
      } else if (c == '"') {
        inString = false;
      }
      out += c;
      continue;
    }
    if (c == '"') {
      inString = true;
    } else if (c == ',') {
      std::size_t next = i + 1;
      while (next < text.size() && isJsonSpace(text[next])) ++next;
      const bool closes = next < text.size() && (text[next] == '}' || text[next] == ']');
      std::size_t last = out.size();
      while (last > 0 && isJsonSpace(out[last - 1])) --last;
      const bool afterValue =
          last > 0 && out[last - 1] != ',' && out[last - 1] != '[' && out[last - 1] != '{';
      if (closes && afterValue) continue;
    }
    out += c;
  }
  return out;
}

}  // namespace

std::optional<Json> parseJson(std::string_view text) {
  const std::string cleaned = withoutTrailingCommas(text);
  try {
    Json value = Json::parse(cleaned, nullptr, /*allow_exceptions=*/false,
                             /*ignore_comments=*/false);
    if (value.is_discarded()) return std::nullopt;
    return value;
  } catch (const Json::exception&) {
    // Not expected with exceptions off; kept so that no parse problem can escape.
    return std::nullopt;
  }
}

std::optional<Json> readJsonFile(const std::filesystem::path& path) {
  const auto text = readFile(path);
  if (!text) return std::nullopt;
  auto value = parseJson(*text);
  if (!value) warn("cannot decode JSON in " + path.string());
  return value;
}

std::string toJson(const Json& value, bool pretty) {
  return value.dump(pretty ? 2 : -1, ' ', /*ensure_ascii=*/false, Json::error_handler_t::replace);
}

}  // namespace engine
