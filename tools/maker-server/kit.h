// What the kit's endpoints share: the content folder and helpers that answer from it.
//
// Each of the maker's servers has its own file of endpoints with one registration function
// (endpoints_ads.cpp: registerAdsEndpoints, ...); main.cpp lists them in kEndpointSets and
// registers every set on both the HTTPS and the plain HTTP server.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include <httplib.h>

namespace maker_server {

class RequestLog;

struct Kit {
  std::filesystem::path content;  // the content folder
  RequestLog* log = nullptr;      // for endpoints that note what they found
};

using RegisterEndpoints = void (*)(httplib::Server& server, const Kit& kit);

void registerAdsEndpoints(httplib::Server& server, const Kit& kit);
void registerConsentEndpoints(httplib::Server& server, const Kit& kit);
void registerWebEndpoints(httplib::Server& server, const Kit& kit);
void registerHouseEndpoints(httplib::Server& server, const Kit& kit);

// A query value that may name a content file: letters, digits, "_", "-" and "." only, not
// empty and not starting with "."; nothing otherwise (so it never leaves its folder).
std::optional<std::string> fileWord(const httplib::Request& request, const std::string& key);

// Answers with the file under the content folder: 200 and its bytes with a content type by
// its extension, or 404 when it is missing.
void answerFile(const Kit& kit, const std::filesystem::path& relative, httplib::Response& response);
// The first of `candidates` (relative to the content folder) that exists, or 404.
void answerFirstFile(const Kit& kit, std::initializer_list<std::filesystem::path> candidates,
                     httplib::Response& response);

// Variants (variants.cpp): the route pattern of `path` (a regular expression) with an
// optional leading variant segment as its first match, and the answer from the variant's
// copy of a content file when it has one, else from the plain file.
std::string variantPattern(const std::string& path);
void answerVariantFile(const Kit& kit, const httplib::Request& request, const std::filesystem::path& relative,
                       httplib::Response& response);

}  // namespace maker_server
