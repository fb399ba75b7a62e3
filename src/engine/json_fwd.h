// The name of a JSON document (engine::Json, an nlohmann::json) and the functions that take or
// give one, without the library itself: what a header needs that only passes documents on, by
// reference or in a declaration. A header that holds a document by value, builds one (a default
// argument such as Json::object()) or reads one inline includes engine/json.h, as does every
// source that does any of that. The whole library costs about 0.8 s of CPU on each compile
// that sees it; the forward declarations a tenth of that.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>


namespace engine {

using Json = nlohmann::json;

// Far beyond any real document of the game (they nest a handful of levels, a few KB).
inline constexpr std::size_t kMaxJsonDepth = 64;
inline constexpr std::size_t kMaxJsonBytes = 4 * 1024 * 1024;

// Decodes `text`; also accepts a comma before a closing brace or bracket (outside strings).
// Text that does not decode reads as absent; `problem`, when given, then says why
// ("nested deeper than 64 levels", "larger than 4194304 bytes", the parser's message).
std::optional<Json> parseJson(std::string_view text, std::string* problem = nullptr);

// How deeply `value` nests: 0 for a scalar, 1 for a record or list of scalars. Iterative.
std::size_t jsonDepth(const Json& value);

// A deep copy made without recursion. Records and lists that would lie deeper than
// `maxDepth` levels are replaced by null.
Json copyJson(const Json& value, std::size_t maxDepth = static_cast<std::size_t>(-1));

// Compact text (no spaces), or indented by two spaces when `pretty`. A value nested deeper
// than kMaxJsonDepth is written with its too-deep parts as null (and a warning), never by
// recursing without bound; callers that store documents refuse such values before this.
std::string toJson(const Json& value, bool pretty = false);

}  // namespace engine
