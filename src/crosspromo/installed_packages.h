// The one question the cross-promotion asks of the maker's native library: which of the
// maker's games are installed. It mirrors `zobrikLib`'s `Packages("get")`: one text of store
// package identifiers separated by ";" (empty pieces may occur), or nothing when unknown.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace crosspromo {

class InstalledPackages {
 public:
  virtual ~InstalledPackages() = default;
  virtual std::optional<std::string> Packages(std::string_view command) = 0;
};

// A fixed list, as `--installed-apps "id;id"` gives it.
class FixedPackages : public InstalledPackages {
 public:
  explicit FixedPackages(std::string packages) : packages_(std::move(packages)) {}
  std::optional<std::string> Packages(std::string_view command) override {
    if (command != "get") return std::nullopt;
    return packages_;
  }

 private:
  std::string packages_;
};

}  // namespace crosspromo
