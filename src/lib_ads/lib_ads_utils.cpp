/*
 * Reads the store and the logging and consent request flags from the settings once, then serves ad
 * event logging, test device lists and the saved advertising id. An event is printed first and
 * goes on to analytics only when it is complete enough. The id lives both in ADID and in a small
 * file: load_adid() fills the member from the file, and save_adid() writes both. Until one of them
 * has succeeded, ADID stays empty unless a caller sets it, as it is public.
 */
#include "lib_ads/lib_ads_utils.h"

#include "app/context.h"
#include "app/print_r.h"
#include "app/record.h"

namespace lib_ads {

namespace {

constexpr const char* kTag = "LIB_ADS_UTILS";
constexpr const char* kLogHeader = "-- LIB_ADS_UTILS.log -------------------------------";
constexpr const char* kLogFooter = "----------------------------------------------------";

}  // namespace

// The edition's test devices.
const std::map<std::string, std::vector<std::string>> LibAdsUtils::TEST_DEVICES{
    {"play", {
        "74E4DEDF93B9B5CBEA3C8BE5B2A54139",
        "EB93EB60BBA319185DCD85066A5D3F99",
        "D050173B105DEE62E1B81600AC70F854",
        "73CB11DF94FF015CF40F3B2F42CF1C55",
        "BA0F3A6FA52A6D89517C2564706D2843",
        "8A553E779FD47749AC7B4C90BFC79BC3",
        "10BF7D6B325B9411DD704AE8771B5A01",
        "9F6C8D7A27F7D6BF978B271C415944A4",
        "CFB2C95D0205EDAC0E9544EA08632EB8",
        "933B538173C8995C680744B8F745122F",
        "15FCFF0419A3A525D56094D8DDC4FE1C",
        "5406465E6A6994270026E9DBC2209EFB",
        "E0D1262E404C48AAA40BD6F6026F29FA",
        "57FFBB9992A1D06659F660CC38FDE09D",
        "1908E64E7938B308F000FD204944CC23",
        "D5E7180A6381DDBA1CDA20DE86322ADC",
        "E3C3C1456FFB0DA716B582D8F91C6E23",
        "6DD057482A52DD5C0D9EA34C50CAC909",
        "B74A57A015C3E6788DA475E57AD59F48",
        "3EECBD83EFB0AD9779D4849B1121CE5A",
        "8DDBCF48C2DE72C6D266C57EB4DA2E6B",
        "7B42983CE216A9F1C996475E57EA3776",
        "11B5047C46CB2283510E45BA4FC89B05",
        "78E8AB38EB965312E743D88F51E2BAC0",
        "D9A51257CD2CD93837113749D6D34D67",
        "E6883CEBA740F290903BA589EB012D90",
        "E33054E3DAF47F4366B3D5818127308B",
        "C57A6BF2A8B32A8BBFCED6F17E21AD3A"}},
    {"itunes", {
        "6621b1e95a51308e3c9cd8ddef8fa814",
        "2d110d92733357d89f355ae7ccfb14b1",
        "ba2f3402eb66bbb67590f9628bdd0621",
        "6883ea1a6d8d687eced0e04d534e736e",
        "e5d3b18273d6a2ab37c22952156a4935",
        "ba76dc1594f314f4300decbf88162ffe",
        "c51225c69e4955ea9d38346aa0219d65"}}
};

LibAdsUtils::LibAdsUtils(app::Context& context) : context_(context) {
  const engine::Json& settings = context.zobrik_settings;
  store_ = app::textOr(settings, "targetPlatform", "");
  // Amazon builds count as Android here, just as they share the "play" device list in
  // get_test_devices().
  use_android_plugins = store_ == "play" || store_ == "amazon";
  // Needs both settings, so a "gdpr_request" left on outside debug has no effect.
  gdpr_request = app::isTrue(settings, "debug") && app::isTrue(settings, "gdpr_request");
  loggingDisabled_ = app::isTrue(settings, "lib_ads_logging_disabled");
}

void LibAdsUtils::debug(std::string_view message) const { context_.log.line(kTag, message); }

// The disabled flag is tested first, so it stops the analytics event as well as the printing. A
// record lacking "category" or "action" is still printed, but goes no further.
void LibAdsUtils::log(const engine::Json& record) const {
  if (loggingDisabled_) return;
  context_.log.plain(kLogHeader);
  app::print_r(context_.log, record, "LIB_ADS_UTILS.log");
  context_.log.plain(kLogFooter);
  if (!record.is_object() || !record.contains("category") || !record.contains("action")) return;
  const auto label = record.find("label");
  // A missing label is passed as a null Json, so the event is sent all the same.
  context_.utils.logEvent(record["category"], record["action"], label == record.end() ? engine::Json() : *label);
}

std::optional<std::vector<std::string>> LibAdsUtils::get_test_devices(std::optional<std::string> store) const {
  std::string key = store.value_or(store_);
  // Applied after the default is filled in, so a store given by the caller and the current one are
  // mapped alike.
  if (key == "amazon") key = "play";
  const auto found = TEST_DEVICES.find(key);
  if (found == TEST_DEVICES.end()) return std::nullopt;
  return found->second;
}

// Each return without an id leaves ADID as it was; only a usable text replaces it.
std::optional<std::string> LibAdsUtils::load_adid() {
  std::optional<engine::Json> saved;
  if (context_.persistence.fileExists(ADID_FILENAME)) saved = context_.persistence.loadTable(ADID_FILENAME);
  // The file may hold valid JSON that is not an object, such as a list, so the kind is checked
  // before "adid" is looked up.
  if (!saved || !saved->is_object()) {
    debug("ADID not saved");
    return std::nullopt;
  }
  // An empty text or a value that is not a text is no advertising id: taken as one, it would
  // go out with every request and the manager would never ask the device again. It counts as
  // not saved, so the id is fetched anew and the file rewritten.
  const auto adid = saved->find("adid");
  if (adid == saved->end() || !adid->is_string() || adid->get<std::string>().empty()) {
    debug("ADID not saved");
    return std::nullopt;
  }
  ADID = adid->get<std::string>();
  debug("using saved ADID: " + *ADID);
  return ADID;
}

// An empty id is dropped before the write, so it cannot replace a good one in the file or in ADID.
void LibAdsUtils::save_adid(const std::string& id, bool isUuid) {
  if (id.empty()) return;
  context_.persistence.saveTable(engine::Json{{"adid", id}, {"uuid", isUuid}}, ADID_FILENAME);
  // Set whatever came of the write, so the id serves this run even if the file could not be saved.
  ADID = id;
  debug("saved new ADID: " + id);
}

}  // namespace lib_ads
