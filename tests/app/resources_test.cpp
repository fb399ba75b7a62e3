// The built resource folder against its manifest (resources/manifest.json, written by
// tools/make-manifest.py): every picture at 1 px per point with its listed size and as its
// "-hd" file at twice that, every sound in both editions' formats; and the workshop
// catalogue names only files of the manifest, at the sizes the pictures have.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "engine/json.h"
#include "scenes/game/catalogue.h"
#include "support/build_paths.h"

namespace {

namespace fs = std::filesystem;

const fs::path kResources = FROSTELLA_RESOURCE_DIR;

struct PictureEntry {
  std::string file;  // as the code names it, e.g. "game/cup_1.png"
  int width = 0;     // points
  int height = 0;
  bool hdOnly = false;  // the file is itself the "-hd" picture, so it exists only at 2x
};

struct Manifest {
  std::vector<PictureEntry> pictures;
  std::vector<std::string> sounds;
};

Manifest readManifest() {
  Manifest manifest;
  const auto document = engine::readJsonFile(kResources / "manifest.json");
  if (!document || !document->is_object()) return manifest;
  for (const engine::Json& p : document->value("pictures", engine::Json::array())) {
    manifest.pictures.push_back({p.value("file", ""), p.value("width", 0), p.value("height", 0),
                                 p.value("hd_only", false)});
  }
  for (const engine::Json& s : document->value("sounds", engine::Json::array())) {
    if (s.is_string()) manifest.sounds.push_back(s.get<std::string>());
  }
  return manifest;
}

const Manifest& manifest() {
  static const Manifest read = readManifest();
  return read;
}

struct PixelSize {
  uint32_t width = 0;
  uint32_t height = 0;
  bool operator==(const PixelSize&) const = default;
};

std::string describe(const PixelSize& size) {
  return std::to_string(size.width) + " x " + std::to_string(size.height);
}

uint32_t bigEndian(const std::array<unsigned char, 24>& bytes, size_t at) {
  return uint32_t{bytes[at]} << 24 | uint32_t{bytes[at + 1]} << 16 | uint32_t{bytes[at + 2]} << 8 |
         uint32_t{bytes[at + 3]};
}

// A PNG's size from its first chunk, which is always IHDR: signature (8 bytes), chunk length
// (4), "IHDR" (4), then width and height as 32-bit big-endian numbers.
std::optional<PixelSize> pngSize(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::array<unsigned char, 24> head{};
  if (!in.read(reinterpret_cast<char*>(head.data()), head.size())) return std::nullopt;
  static constexpr std::array<unsigned char, 8> kSignature{0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
  if (!std::equal(kSignature.begin(), kSignature.end(), head.begin())) return std::nullopt;
  if (std::string(head.begin() + 12, head.begin() + 16) != "IHDR") return std::nullopt;
  return PixelSize{bigEndian(head, 16), bigEndian(head, 20)};
}

// "dir/name.png" -> "dir/name-hd.png"
std::string highDensityName(const std::string& file) {
  return file.substr(0, file.size() - std::string(".png").size()) + "-hd.png";
}

// One line of the failure message when `file` is not a PNG of `expected` pixels, else "".
std::string pictureFault(const std::string& file, PixelSize expected) {
  const fs::path path = kResources / file;
  if (!fs::exists(path)) return file + ": missing\n";
  const std::optional<PixelSize> size = pngSize(path);
  if (!size) return file + ": not a PNG\n";
  if (*size != expected) return file + ": " + describe(*size) + " px, expected " + describe(expected) + "\n";
  return "";
}

std::string pictureFaults(const PictureEntry& p) {
  const PixelSize points{static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)};
  const PixelSize doubled{points.width * 2, points.height * 2};
  if (p.hdOnly) return pictureFault(p.file, doubled);
  return pictureFault(p.file, points) + pictureFault(highDensityName(p.file), doubled);
}

// One line of the failure message when `file` does not start with `magic`, else "".
std::string soundFault(const std::string& file, const std::string& magic) {
  const fs::path path = kResources / file;
  if (!fs::exists(path)) return file + ": missing\n";
  std::ifstream in(path, std::ios::binary);
  std::string head(magic.size(), '\0');
  if (!in.read(head.data(), static_cast<std::streamsize>(head.size())) || head != magic) {
    return file + ": does not start with \"" + magic + "\"\n";
  }
  if (fs::file_size(path) <= magic.size()) return file + ": nothing after its magic\n";
  return "";
}

TEST(ResourcesManifest, ListsPicturesAndSoundsWithoutRepeats) {
  ASSERT_FALSE(manifest().pictures.empty()) << "no pictures in " << (kResources / "manifest.json");
  ASSERT_FALSE(manifest().sounds.empty()) << "no sounds in " << (kResources / "manifest.json");
  std::string faults;
  std::set<std::string> pictures;
  for (const PictureEntry& p : manifest().pictures) {
    if (!pictures.insert(p.file).second) faults += p.file + ": listed twice\n";
    if (!p.file.ends_with(".png")) faults += p.file + ": not a .png name\n";
    if (p.hdOnly != p.file.ends_with("-hd.png")) faults += p.file + ": \"hd_only\" does not match the name\n";
    if (p.width <= 0 || p.height <= 0) faults += p.file + ": no size\n";
  }
  std::set<std::string> sounds;
  for (const std::string& s : manifest().sounds) {
    if (!sounds.insert(s).second) faults += s + ": listed twice\n";
  }
  EXPECT_EQ(faults, "");
}

TEST(ResourcesPictures, EachExistsAtItsSizeInBothDensities) {
  std::string faults;
  for (const PictureEntry& p : manifest().pictures) faults += pictureFaults(p);
  EXPECT_EQ(faults, "") << "pictures of the manifest that are missing or mis-sized in " << kResources;
}

TEST(ResourcesSounds, EachExistsAsOggAndCaf) {
  std::string faults;
  for (const std::string& name : manifest().sounds) {
    faults += soundFault(name + ".ogg", "OggS") + soundFault(name + ".caf", "caff");
  }
  EXPECT_EQ(faults, "") << "sounds of the manifest that are missing or malformed in " << kResources;
}

// The catalogue's pictures are drawn at the size the catalogue gives; a picture of another
// size would be stretched. Its sounds are loaded by name, so a misspelt one stays silent.
TEST(ResourcesCatalogue, NamesOnlyManifestFilesAtTheirSizes) {
  std::map<std::string, PixelSize> sizes;
  for (const PictureEntry& p : manifest().pictures) {
    sizes[p.file] = {static_cast<uint32_t>(p.width), static_cast<uint32_t>(p.height)};
  }
  const std::set<std::string> sounds(manifest().sounds.begin(), manifest().sounds.end());
  const std::string folder = scenes::game::Catalogue::kFolder;
  std::ostringstream faults;
  auto checkPicture = [&](const scenes::game::CatalogueEntry& e, const std::string& file, float w, float h) {
    const auto found = sizes.find(folder + file);
    const PixelSize drawn{static_cast<uint32_t>(w), static_cast<uint32_t>(h)};
    if (found == sizes.end()) {
      faults << e.name << ": " << folder << file << " is not in the manifest\n";
    } else if (found->second != drawn) {
      faults << e.name << ": " << folder << file << " drawn at " << describe(drawn) << " points, the picture is "
             << describe(found->second) << "\n";
    }
  };
  for (const scenes::game::CatalogueEntry& e : scenes::game::workshopEntries()) {
    checkPicture(e, e.image_file_name, e.image_width, e.image_height);
    if (!e.out_image.empty()) checkPicture(e, e.out_image, e.out_image_width, e.out_image_height);
    if (!e.mask.empty() && !sizes.contains(folder + e.mask + ".png")) {
      faults << e.name << ": mask " << folder << e.mask << ".png is not in the manifest\n";
    }
    if (!e.fx_sound.empty() && !sounds.contains(e.fx_sound)) {
      faults << e.name << ": sound " << e.fx_sound << " is not in the manifest\n";
    }
  }
  EXPECT_EQ(faults.str(), "");
}

}  // namespace
