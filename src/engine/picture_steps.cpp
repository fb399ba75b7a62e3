/*
 * Scans the folder once, collecting distinct picture names in a sorted set, then adds one step per
 * name.
 */
#include "engine/picture_steps.h"

#include <filesystem>
#include <set>

namespace engine {

void addPictureSteps(StartUpSteps& steps, Graphics& graphics, const std::string& folder) {
  std::set<std::string> pictures;
  std::error_code error;
  // With `error` passed, a folder that cannot be opened adds no steps instead of throwing.
  for (const auto& entry : std::filesystem::directory_iterator(graphics.resources() / folder, error)) {
    const std::filesystem::path& path = entry.path();
    const std::string extension = path.extension().string();
    if (extension != ".png" && extension != ".jpg") continue;
    std::string stem = path.stem().string();
    // "tree-hd.png" becomes "tree.png"; a bare "-hd.png" keeps its name.
    if (stem.size() > 3 && stem.ends_with("-hd")) stem.resize(stem.size() - 3);
    pictures.insert(folder + stem + extension);
  }
  for (const std::string& picture : pictures) {
    // `picture` is copied because the set dies on return; `graphics` must outlive the steps.
    steps.add("picture " + picture, [&graphics, picture] { graphics.texture(picture); });
  }
}

}  // namespace engine
