/*
 * Reports the installed packages as text, turning a missing object, an unsupported operation or an
 * empty list into "".
 */
#include "app/zobrik_lib.h"

namespace app {

std::optional<std::string> DesktopZobrikLib::Packages(std::string_view command) const {
  if (command != "get" || packages_.empty()) return std::nullopt;
  return packages_;
}

std::string installedPackagesText(const ZobrikLib* lib) {
  if (lib == nullptr || !lib->hasPackages()) return "";
  return lib->Packages("get").value_or("");
}

}  // namespace app
