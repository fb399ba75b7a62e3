#include "lib_ads/providers/lib_ads_adcolony.h"

namespace lib_ads {

namespace {

NetworkRow rowWithInitReport() {
  NetworkRow row = adcolonyRow();
  // The bridge's start report is heard (no manager event); on_adsRequest acts on it.
  row.translation.put({"init", "success", "", "", std::nullopt});
  return row;
}

// A zone id is a word without spaces; the spaces around one come from a document written by
// hand ("z1, z2"), and passing " z2" on would only make the network refuse that zone. So the
// pieces are trimmed, and a piece of spaces alone counts as empty.
void addZone(engine::Json& zones, std::string zone) {
  const auto first = zone.find_first_not_of(' ');
  const auto last = zone.find_last_not_of(' ');
  if (first == std::string::npos) return;
  zones.push_back(zone.substr(first, last - first + 1));
}

}  // namespace

LibAdsAdcolony::LibAdsAdcolony(AdapterEnvironment environment) : Adapter(std::move(environment), rowWithInitReport()) {}

// Accepts a list or comma-separated text: "z1, z2,," gives ["z1", "z2"]. Non-string entries are
// skipped, and any other type gives an empty list.
engine::Json LibAdsAdcolony::zoneList(const engine::Json& zones) {
  engine::Json list = engine::Json::array();
  if (zones.is_array()) {
    for (const engine::Json& zone : zones) {
      if (zone.is_string()) addZone(list, zone.get<std::string>());
    }
  } else if (zones.is_string()) {
    const std::string text = zones.get<std::string>();
    std::size_t start = 0;
    // The last piece has no comma, so `comma` becomes text.size() and `start` then passes the end,
    // which stops the loop.
    while (start <= text.size()) {
      const std::size_t comma = std::min(text.find(',', start), text.size());
      addZone(list, text.substr(start, comma - start));
      start = comma + 1;
    }
  }
  return list;
}

void LibAdsAdcolony::init(const engine::Json& params) {
  // Works on a copy, as the caller's parameters are const. If no zone is left, `sid` becomes an
  // empty list, which needsMet() treats as absent.
  engine::Json withZones = params.is_object() ? params : engine::Json::object();
  if (withZones.contains("sid")) withZones["sid"] = zoneList(withZones["sid"]);
  Adapter::init(withZones);
}

void LibAdsAdcolony::on_adsRequest(const engine::Json& event) {
  Adapter::on_adsRequest(event);
  if (textField(event, "name") != row().bridgeEvent || textField(event, "provider") != key()) return;
  if (textField(event, "type") == "init" && textField(event, "status") == "success") {
    // On every edition, "itunes" too: the network is now ready to take the mode.
    perform({.operation = "set_test_mode", .values = {Value::TestMode}}, engine::Json::object());
  }
}

std::unique_ptr<Adapter> makeLibAdsAdcolony(AdapterEnvironment environment) {
  return std::make_unique<LibAdsAdcolony>(std::move(environment));
}

}  // namespace lib_ads
