// Pictures that came from outside (a server's download) are checked before anything shows or
// keeps them: a file counts as a picture only when it starts as a PNG or a JPEG does and
// decodes to a picture with a size.
#pragma once

#include <filesystem>

namespace engine {

bool isPictureFile(const std::filesystem::path& file);

// Replaces `target` with `incoming` when `incoming` is a picture; otherwise, or when the rename
// fails, removes `incoming`. True when `target` was replaced.
bool acceptPictureFile(const std::filesystem::path& incoming, const std::filesystem::path& target);

}  // namespace engine
