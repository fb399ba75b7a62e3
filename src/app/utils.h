// `utils`: the shared utilities of the shell (placement variants, artwork and sound suffixes,
// the JSON state files and the session).
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/files.h"
#include "engine/json.h"

namespace app {

class Context;

class Utils {
 public:
  explicit Utils(Context& context) : context_(context) {}

  // Placement from the visible area's top edge: calcY adds `ads_offset` (50 when absent)
  // while ads show; calcYBottom works from the bottom; calcYHalfAds adds 25.
  double calcY(double y) const;
  double calcYBottom(double y) const;
  double calcYHalfAds(double y) const;

  // The artwork suffix, size multiplier and scale, worked out afresh.
  std::tuple<std::string, double, double> getSuffix() const;
  // ".caf" in the "itunes" edition, ".ogg" in every other.
  std::string get_sfx_suffix() const;

  bool saveTable(const engine::Json& record, std::string_view fileName) const;
  std::optional<engine::Json> loadTable(std::string_view fileName,
                                        engine::Folder folder = engine::Folder::Documents) const;
  bool fileExists(std::string_view fileName, engine::Folder folder = engine::Folder::Documents) const;
  bool saveSession() const;

  // Installs the error handler and the debug console (added with the diagnostics).
  void handleErrors() {}

 private:
  Context& context_;
};

}  // namespace app
