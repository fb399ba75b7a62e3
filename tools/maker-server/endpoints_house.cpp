// The maker's house-ads server: "zobrik_xp.php" (creatives, templates, statistics and the
// install report) and the creatives' pictures under "house/images/", answered by HouseXp
// (house_xp.h) from content/house/. What the endpoint decrypted goes to the request log as a
// note after the request's own line.
#include <memory>
#include <mutex>

#include "house_xp.h"
#include "kit.h"
#include "request_log.h"

namespace maker_server {

namespace {

struct HouseServer {
  explicit HouseServer(const std::filesystem::path& content) : endpoint(content) {}
  std::mutex mutex;  // the kit answers on many threads; the endpoint counts its requests
  HouseXp endpoint;
};

void answer(HouseServer& house, const Kit& kit, const httplib::Request& request, httplib::Response& response) {
  const auto mark = request.target.find('?');
  const XpRequest asked{request.path, mark == std::string::npos ? "" : request.target.substr(mark + 1),
                        request.get_header_value("Host")};
  XpResponse answer;
  {
    std::lock_guard lock(house.mutex);
    answer = house.endpoint.answer(asked);
  }
  if (kit.log && !answer.log.empty()) {
    answer.log["query"] = asked.rawQuery;
    kit.log->note(request.path.substr(1), answer.log);
  }
  response.status = answer.status;
  response.set_content(answer.body, answer.contentType);
}

}  // namespace

void registerHouseEndpoints(httplib::Server& server, const Kit& kit) {
  // One per server (HTTPS and HTTP each register), alive as long as the program.
  static std::vector<std::unique_ptr<HouseServer>> servers;
  servers.push_back(std::make_unique<HouseServer>(kit.content));
  HouseServer& house = *servers.back();
  auto handler = [&house, &kit](const httplib::Request& request, httplib::Response& response) {
    answer(house, kit, request, response);
  };
  server.Get(HouseXp::kEndpoint, handler);
  // One path segment of safe characters: no way out of the picture folder.
  server.Get(R"(/house/images/([A-Za-z0-9_][A-Za-z0-9_.\-]*))", handler);
}

}  // namespace maker_server
