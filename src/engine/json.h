// JSON documents: nlohmann::json values, read leniently and written compactly.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace engine {

using Json = nlohmann::json;

// Decodes `text`; also accepts a comma before a closing brace or bracket (outside strings).
// Text that does not decode reads as absent.
std::optional<Json> parseJson(std::string_view text);
std::optional<Json> readJsonFile(const std::filesystem::path& path);

// Compact text (no spaces), or indented by two spaces when `pretty`.
std::string toJson(const Json& value, bool pretty = false);

}  // namespace engine
