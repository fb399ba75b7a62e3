// `zobrikLib`: the maker's native library, reached through one app-wide object that only some
// builds have. Callers test that the object exists, and that it offers the operation they
// want, before they call it.
//
// The desktop has no such library: the object is absent unless the run names the installed
// packages (`--installed-apps "id;id"`), and then it offers `Packages` only.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace app {

class ZobrikLib {
 public:
  virtual ~ZobrikLib() = default;

  virtual bool hasPackages() const { return false; }
  // `Packages("get")`: the store package ids of the maker's apps installed on the device,
  // separated by ";" (empty pieces may occur); nothing when none are known or the command is
  // not "get".
  virtual std::optional<std::string> Packages(std::string_view /*command*/) const { return std::nullopt; }
};

class DesktopZobrikLib : public ZobrikLib {
 public:
  explicit DesktopZobrikLib(std::string installedPackages) : packages_(std::move(installedPackages)) {}

  bool hasPackages() const override { return true; }
  std::optional<std::string> Packages(std::string_view command) const override;

 private:
  std::string packages_;
};

// The installed-apps text as callers read it: empty when the object or its `Packages` is absent.
std::string installedPackagesText(const ZobrikLib* lib);

}  // namespace app
