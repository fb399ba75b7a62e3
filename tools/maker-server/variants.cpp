// Variants: a run chooses other answers by a leading path segment on a server's host
// ("127.0.0.1:PORT/ttc/get_gdpr_config.php"). A variant's files lie under
// content/variants/<name>/ in the same places as the plain ones; a file the variant does not
// have is answered from the plain content.
#include "kit.h"

namespace maker_server {

std::string variantPattern(const std::string& path) { return R"((?:/([a-z0-9_]+))?/)" + path; }

void answerVariantFile(const Kit& kit, const httplib::Request& request, const std::filesystem::path& relative,
                       httplib::Response& response) {
  const std::string variant = request.matches.size() > 1 ? request.matches[1].str() : "";
  std::error_code ignored;
  if (!variant.empty()) {
    const auto own = std::filesystem::path("variants") / variant / relative;
    if (std::filesystem::is_regular_file(kit.content / own, ignored)) {
      answerFile(kit, own, response);
      return;
    }
  }
  answerFile(kit, relative, response);
}

}  // namespace maker_server
