// The maker's consent server: whether this device needs the privacy notice, and what it says.
//
//   [VARIANT/]get_gdpr_config.php?store=..&app=..&bid=..&fv=..[&action=open|close]
//       content/consent/gdpr_config.json, or a variant's (content/variants/<name>/...)
//
// The plain answer is a two-line notice without notification. Variants: "e" (outside the
// EU), "ttc" (closes itself after 5000 ms), "y" (40 points lower), "pp" (its own policy
// page), "n" (asks to be told of the opening and closing), "one" and "three" (one and three
// lines). The "open" and "close" notifications get the same answer, which the app ignores.
#include "kit.h"

namespace maker_server {

void registerConsentEndpoints(httplib::Server& server, const Kit& kit) {
  server.Get(variantPattern(R"(get_gdpr_config\.php)"),
             [&kit](const httplib::Request& request, httplib::Response& response) {
               answerVariantFile(kit, request, "consent/gdpr_config.json", response);
             });
}

}  // namespace maker_server
