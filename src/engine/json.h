// JSON documents: nlohmann::json values, read leniently and written compactly.
//
// Documents come from files and servers, so reading is bounded: a text longer than
// kMaxJsonBytes or nested deeper than kMaxJsonDepth does not decode. Every walk over a value
// here (writing, copying, measuring) is iterative or stops at the depth limit, so no value,
// however it was built, can run the stack out.
//
// The name engine::Json and the functions on documents are declared in engine/json_fwd.h,
// which a header includes instead of this one when it only names documents.
#pragma once

#include <filesystem>
#include <optional>

#include <nlohmann/json.hpp>

#include "engine/json_fwd.h"

namespace engine {

std::optional<Json> readJsonFile(const std::filesystem::path& path);

}  // namespace engine
