// The folder of a module's downloaded catalogue pictures: only the pictures its stored
// catalogue names stay, and the folder as a whole stays within a size, so that a catalogue
// once answered (a hostile one with hundreds of large pictures, say) leaves nothing behind
// once another replaces it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <set>
#include <string>

namespace crosspromo {

// The most the pictures of one catalogue folder may take together: some two hundred icons of
// an ordinary size.
inline constexpr uint64_t kMaxPictureFolderBytes = 24 * 1024 * 1024;

// Removes every plain file of `folder` not named in `keep`; files being written (hidden
// staged files, see engine/files.h) are left to the start-up cleaning. Returns how many went.
int removePicturesNotNamed(const std::filesystem::path& folder, const std::set<std::string>& keep);

// The bytes of the plain files in `folder`.
uint64_t pictureFolderBytes(const std::filesystem::path& folder);

}  // namespace crosspromo
