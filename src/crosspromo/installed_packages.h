// The one question the cross-promotion asks of the maker's native library: which of the
// maker's games are installed. It has the shape of `zobrikLib`'s `Packages("get")`: one text of
// store package identifiers separated by ";" (empty pieces may occur), or nothing when unknown;
// `hasPackages` tells whether the operation exists at all.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crosspromo {

class InstalledPackages {
 public:
  virtual ~InstalledPackages() = default;
  virtual bool hasPackages() const { return false; }
  virtual std::optional<std::string> Packages(std::string_view /*command*/) const { return std::nullopt; }
};

// A fixed list, as `--installed-apps "id;id"` gives it.
class FixedPackages : public InstalledPackages {
 public:
  explicit FixedPackages(std::string packages) : packages_(std::move(packages)) {}
  bool hasPackages() const override { return true; }
  std::optional<std::string> Packages(std::string_view command) const override {
    if (command != "get") return std::nullopt;
    return packages_;
  }

 private:
  std::string packages_;
};

}  // namespace crosspromo
