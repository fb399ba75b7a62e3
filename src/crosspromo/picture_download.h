// Keeping a downloaded catalogue picture: the checks between a finished download and the file
// the module shows, each failure told by its cause for the log.
#pragma once

#include <filesystem>
#include <string>

#include "engine/http.h"

namespace crosspromo {

// Moves the downloaded picture of `response` to `target` when the download is whole, answered
// with a 2xx status, and its file is a picture; otherwise removes what was downloaded. Returns
// why the picture was not kept ("status 404", "a gzip body, not a picture (content type
// image/png)", the transfer's error ...), empty when it was.
std::string keepDownloadedPicture(const engine::HttpResponse& response, const std::filesystem::path& target);

}  // namespace crosspromo
