/*
 * Reads JSON leniently, measures its nesting and writes it back within a depth limit. Text passes
 * a size check, then a scan that drops trailing commas and counts brackets, and only then reaches
 * the parser; failures come back as an empty optional with an optional reason. On the way out,
 * toJson measures the value first and cuts a copy down when it is too deep. The measuring and
 * copying use explicit stacks instead of recursion, so deep values do not use up the call stack.
 */
#include "engine/json.h"

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "engine/files.h"
#include "engine/log.h"

namespace engine {

namespace {

bool isJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// `text` without the commas that stand right before a closing '}' or ']' (whitespace between
// is allowed) outside strings. Only a comma that follows a value goes: "[,]" and "[1,,]" stay
// as they are, and so stay invalid. Nothing when the brackets nest deeper than kMaxJsonDepth.
std::optional<std::string> withoutTrailingCommas(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  bool inString = false;
  bool escaped = false;
  std::size_t depth = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    const char c = text[i];
    if (inString) {
      // The character after a backslash is taken as it is, so an escaped quote does not end the
      // string.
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
    } else if (c == '[' || c == '{') {
      // Checked while scanning, so text that is too deep never reaches the parser. "[[1]]" reaches
      // depth 2.
      if (++depth > kMaxJsonDepth) return std::nullopt;
    } else if (c == ']' || c == '}') {
      // A stray closing bracket must not wrap the unsigned depth around; the parser refuses it
      // later.
      if (depth > 0) --depth;
    } else if (c == ',') {
      std::size_t next = i + 1;
      while (next < text.size() && isJsonSpace(text[next])) ++next;
      const bool closes = next < text.size() && (text[next] == '}' || text[next] == ']');
      // Looks back in the output, not the input. In "[1,]" the last character is 1 and the comma
      // goes; in "[1,,]" the first comma was kept, so the second follows a comma and stays too.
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

void setProblem(std::string* problem, std::string text) {
  if (problem != nullptr) *problem = std::move(text);
}

}  // namespace

std::optional<Json> parseJson(std::string_view text, std::string* problem) {
  if (text.size() > kMaxJsonBytes) {
    setProblem(problem, "larger than " + std::to_string(kMaxJsonBytes) + " bytes");
    return std::nullopt;
  }
  // Commas are removed from a copy, so positions in parser messages count in the cleaned text.
  const auto cleaned = withoutTrailingCommas(text);
  if (!cleaned) {
    setProblem(problem, "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");
    return std::nullopt;
  }
  try {
    return Json::parse(*cleaned, nullptr, /*allow_exceptions=*/true, /*ignore_comments=*/false);
  } catch (const Json::exception& error) {
    // "[json.exception.parse_error.101] parse error at ...": the tag says nothing to a reader.
    std::string_view message = error.what();
    if (const auto tag = message.find("] "); message.starts_with('[') && tag != std::string_view::npos) {
      message.remove_prefix(tag + 2);
    }
    // Blank text fails in the parser like other bad input, but is reported simply as "empty".
    const bool blank = text.find_first_not_of(" \t\r\n") == std::string_view::npos;
    setProblem(problem, blank ? std::string("empty") : std::string(message));
    return std::nullopt;
  }
}

std::optional<Json> readJsonFile(const std::filesystem::path& path) {
  const FileRead file = readFileLimited(path, kMaxJsonBytes);
  // An absent file gives no value and no warning; other failures are logged below.
  if (file.status == ReadStatus::Absent) return std::nullopt;
  // Starts with the read failure's text, which parseJson replaces if the file was read but does
  // not parse.
  std::string problem = file.problem;
  std::optional<Json> value;
  if (file.status == ReadStatus::Read) value = parseJson(file.data, &problem);
  if (!value) warn("cannot read JSON in " + path.string() + ": " + problem);
  return value;
}

// Counts levels of arrays and objects: a plain number gives 0, "[]" gives 1 and {"a":[1]} gives 2.
std::size_t jsonDepth(const Json& value) {
  std::size_t deepest = 0;
  std::vector<std::pair<const Json*, std::size_t>> pending{{&value, 1}};
  while (!pending.empty()) {
    const auto [node, depth] = pending.back();
    pending.pop_back();
    if (!node->is_structured()) continue;
    deepest = std::max(deepest, depth);
    for (const Json& child : *node) {
      if (child.is_structured()) pending.emplace_back(&child, depth + 1);
    }
  }
  return deepest;
}

// Copies containers down to level maxDepth and puts null in place of deeper ones, while plain
// values at that edge are kept. With maxDepth 1, [[1],2] becomes [null,2].
Json copyJson(const Json& value, std::size_t maxDepth) {
  struct Pending {
    const Json* from;
    Json* to;
    std::size_t depth;  // of `from`, counting the root as level 1
  };
  Json root;
  std::vector<Pending> pending{{&value, &root, 1}};
  while (!pending.empty()) {
    // Taken by value, because the pops and pushes below would invalidate a reference into the
    // vector.
    const Pending next = pending.back();
    pending.pop_back();
    if (!next.from->is_structured()) {
      *next.to = *next.from;
    } else if (next.depth > maxDepth) {
      *next.to = nullptr;
    } else if (next.from->is_array()) {
      // Sized once before any child is filled in, so the element addresses stay valid.
      *next.to = Json::array();
      auto& elements = next.to->get_ref<Json::array_t&>();
      elements.resize(next.from->size());
      for (std::size_t i = 0; i < elements.size(); ++i) {
        pending.push_back({&(*next.from)[i], &elements[i], next.depth + 1});
      }
    } else {
      // Map nodes never move, so a field's address stays valid while its siblings are added.
      *next.to = Json::object();
      auto& fields = next.to->get_ref<Json::object_t&>();
      for (const auto& [key, child] : next.from->get_ref<const Json::object_t&>()) {
        // fields[key] creates the entry as null now, and its content is filled in when the pending
        // item is popped.
        pending.push_back({&child, &fields[key], next.depth + 1});
      }
    }
  }
  return root;
}

std::string toJson(const Json& value, bool pretty) {
  // An indent of -1 makes dump write everything on one line.
  const int indent = pretty ? 2 : -1;
  // Bytes that are not valid UTF-8 are written as the replacement character; the default handler
  // would throw.
  constexpr auto kReplace = Json::error_handler_t::replace;
  if (jsonDepth(value) <= kMaxJsonDepth) return value.dump(indent, ' ', false, kReplace);
  warn("a value nested deeper than " + std::to_string(kMaxJsonDepth) +
       " levels is written with its deepest parts left out");
  // The copy is at most kMaxJsonDepth levels deep, which bounds the recursion inside dump.
  return copyJson(value, kMaxJsonDepth).dump(indent, ' ', false, kReplace);
}

}  // namespace engine
