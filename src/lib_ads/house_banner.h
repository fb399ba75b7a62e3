// The maker's own cross-promotion banner: its data ("lib_ads_banner.json", or the built-in
// data of the store), the request for fresh data, the picture looked for in the resources and
// the documents, its one download per data refresh, and where it sits on screen. The steps
// themselves are the manager's (house_banner.cpp); these are the pieces they are made of.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "engine/json.h"

namespace lib_ads {

inline constexpr std::string_view kBannerDataFile = "lib_ads_banner.json";
inline constexpr std::string_view kBannerDataPath = "cooking_games/banners.php";
inline constexpr std::string_view kBannerImageFolder = "cooking_games/banners/";
inline constexpr std::string_view kBannerResourceFolder = "lib_ads/";
inline constexpr int64_t BANNER_DATA_MAX_AGE = 86400;

// "name" and "url" present, "url" not empty. "name" must also be a plain file name, since the
// picture's file is made from it: a name holding a path is refused.
bool is_valid_banner_data(const engine::Json& data);

// The data in an answer's body; nothing when the body is not JSON or the data is not valid.
std::optional<engine::Json> bannerDataFromAnswer(std::string_view body);

// The house banner data of a store, used until the server has given some.
engine::Json builtinBannerData(const std::string& store);

// The banner's size in points for the settings' `orientation`.
struct BannerSize {
  float width = 360;
  float height = 50;
};
BannerSize houseBannerSize(const std::string& orientation);

// The picture file of the data for an orientation and an artwork suffix ("" or "-hd"), and
// the base name it is shown under, from which the artwork density rule picks the "-hd" file.
std::string bannerImageFile(const engine::Json& data, const std::string& orientation, const std::string& suffix);
std::string bannerImageBaseName(const engine::Json& data, const std::string& orientation);

}  // namespace lib_ads
