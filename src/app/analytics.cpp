/*
 * Checks each event or screen report against the settings, logs it, and passes it in the shape the
 * service expects to whichever clients have been started. A client pointer stays null until its
 * init call succeeds, and reports skip a null client, so one made before then is logged but sent
 * nowhere. AnalyticsFile is a client that keeps a record on disk: its operations go through
 * append, which builds one JSON line, and write, which opens, extends and closes the file for that
 * line alone.
 */
#include "app/analytics.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

#include "app/print_r.h"
#include "app/record.h"
#include "engine/log.h"

namespace app {

using engine::Json;

namespace {

constexpr std::string_view kTag = "UTILS";
constexpr std::string_view kErrorsCategory = "errors";
constexpr std::string_view kNotSet = "not_set";

bool given(const Json& value) { return !value.is_null(); }

// `text`, a space and `value` as text.
std::string withLabel(std::string text, const Json& value) {
  text += ' ';
  text += valueText(value);
  return text;
}

// Every line break ("\r\n", "\n" or "\r") becomes one space.
std::string joinLines(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (size_t i = 0; i < text.size(); ++i) {
    // The '\r' of a pair is dropped and its '\n' then gives the one space, so "a\r\nb" becomes "a
    // b", while "a\n\nb" keeps two spaces.
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i] == '\n' || text[i] == '\r' ? ' ' : text[i];
  }
  return out;
}

// The first `limit` UTF-8 characters of `text`.
std::string firstCharacters(const std::string& text, size_t limit) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    // UTF-8 continuation bytes have the form 10xxxxxx; any other byte begins a character.
    const bool startsCharacter = (static_cast<unsigned char>(text[i]) & 0xC0) != 0x80;
    // The count is compared before it grows, so the cut falls where character limit + 1 begins.
    // With limit 2, "aéb" (four bytes) is cut at byte 3 and gives "aé"; a text of exactly `limit`
    // characters comes back whole.
    if (startsCharacter && characters++ == limit) return text.substr(0, i);
  }
  return text;
}

}  // namespace

AnalyticsFile::AnalyticsFile(std::filesystem::path file, std::string service, EpochSeconds now, Warn warn)
    : file_(std::move(file)), service_(std::move(service)), now_(std::move(now)), warn_(std::move(warn)) {
  // append calls warn_ without testing it, and calling an empty std::function throws.
  if (!warn_) warn_ = [](const std::string& message) { engine::warn(message); };
}

void AnalyticsFile::start(const Json& setup) { append("start", setup); }

void AnalyticsFile::event(const Json& event) { append("event", event); }

void AnalyticsFile::screen(const std::string& name) { append("screen", {{"name", name}}); }

void AnalyticsFile::error(const std::string& text) { append("error", {{"text", text}}); }

void AnalyticsFile::append(std::string_view type, const Json& fields) {
  // Kept in this order, so the record reads: when, to whom, what, and what it carried.
  nlohmann::ordered_json line = {{"time", now_()}, {"service", service_}, {"type", type}};
  // Fields that are not an object are left out, and the line then holds only the three keys above.
  // A field with one of those names would replace its value.
  if (fields.is_object()) {
    for (const auto& [key, value] : fields.items()) line[key] = value;
  }
  // Text that is not valid UTF-8 is written with replacement characters instead of throwing.
  const std::string problem =
      write(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace) + '\n');
  // failing_ still holds the previous result here, so only the change from working to failing
  // warns: two failures, a success and another failure give two warnings.
  if (!problem.empty() && !failing_) warn_("analytics: cannot write to " + file_.string() + ": " + problem);
  failing_ = !problem.empty();
}

std::string AnalyticsFile::write(std::string line) const {
  // Appending adds to the record and replaces nothing, so no temporary file is needed.
  const int fd = ::open(file_.c_str(), O_RDWR | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return std::strerror(errno);
  struct stat status {};
  // Starting as a line break means that an empty file, or one whose last byte cannot be read, gets
  // no extra break.
  char last = '\n';
  if (::fstat(fd, &status) == 0 && status.st_size > 0 && ::pread(fd, &last, 1, status.st_size - 1) == 1 &&
      last != '\n') {
    line.insert(line.begin(), '\n');  // the line before was cut short: it keeps its own line
  }
  // One write, so that the line lands whole or is reported.
  std::string problem;
  const ssize_t written = ::write(fd, line.data(), line.size());
  if (written < 0) problem = std::strerror(errno);
  if (written >= 0 && static_cast<size_t>(written) != line.size()) problem = "the line was cut short";
  // Closing can report a write error late; an earlier reason is kept because it came first.
  if (::close(fd) != 0 && problem.empty()) problem = std::strerror(errno);
  return problem;
}

std::string prepareForFirebase(const Json& value, size_t limit) {
  // Joining comes before cutting so that a "\r\n" pair counts as one character: "ab\r\ncd" with
  // limit 4 gives "ab c", where cutting first would leave only "ab ".
  return firstCharacters(joinLines(valueText(value)), limit);
}

// Settings, log and device are held by reference and must outlive this object. The settings are
// read again at each call, so a later change to them takes effect.
Analytics::Analytics(const Json& settings, const Log& log, const engine::DeviceInfo& device,
                     ClientFactory makeClient)
    : settings_(settings), log_(log), device_(device), makeClient_(std::move(makeClient)) {}

bool Analytics::init_google_analytics() {
  const std::string gaId = textOr(settings_, "gaId", "");
  if (gaId.empty() || !isTrue(settings_, "google_analytics")) return false;
  if (google_) return true;
  // When the factory gives no client, google_ stays null, the result is false and the next call
  // tries again.
  google_ = makeClient_(kGoogleAnalytics);
  if (google_) google_->start({{"appName", textOr(settings_, "appName", "")}, {"trackingId", gaId}});
  return google_ != nullptr;
}

bool Analytics::init_firebase_analytics() {
  if (!isTrue(settings_, "google_firebase") || device_.simulator) return false;
  if (firebase_) return true;
  firebase_ = makeClient_(kFirebaseAnalytics);
  if (firebase_) firebase_->start({{"debug", isTrue(settings_, "debug")}});
  return firebase_ != nullptr;
}

bool Analytics::logEvent(const Json& category, const Json& action, const Json& label) {
  if (!showsAds() || !given(category) || !given(action)) return false;
  std::string summary = withLabel(valueText(category), action);
  if (given(label)) summary = withLabel(summary, label);
  log_.line(kTag, "logEvent analytics category : " + summary);

  if (google_) {
    Json event = {{"category", valueText(category)}, {"action", valueText(action)}};
    if (given(label)) event["label"] = valueText(label);
    google_->event(event);
  }
  if (action.is_structured()) print_r(log_, action, "## logEvent: " + valueText(category));
  if (firebase_) sendToFirebase(category, action, label);
  // True means the report was accepted, even if no service has been started to receive it.
  return true;
}

// The caller must have checked firebase_. An "errors" category becomes an error report, a
// structured action becomes one parameter per field without the label, and any other action
// becomes a single parameter whose value is the label.
void Analytics::sendToFirebase(const Json& category, const Json& action, const Json& label) {
  const std::string name = valueText(category);
  if (name == kErrorsCategory) {
    firebase_->error(given(label) ? withLabel(valueText(action), label) : valueText(action));
    return;
  }
  Json parameters = Json::object();
  if (action.is_structured()) {
    // A list's fields are named by their positions from 1, as print_r shows them.
    size_t position = 0;
    for (const auto& [key, value] : action.items()) {
      const std::string field = action.is_array() ? std::to_string(++position) : key;
      const std::string parameter = prepare(field, kFirebaseNameLength);
      // Numbers and booleans keep their type; everything else, null and nested values included, is
      // sent as text. If two names are equal once cut to the limit, the later value replaces the
      // earlier.
      parameters[parameter] = value.is_boolean() || value.is_number() ? value : Json(prepare(value, kFirebaseValueLength));
    }
  } else {
    const std::string parameter = prepare(action, kFirebaseNameLength);
    // Both branches must be std::string, hence the conversion of kNotSet.
    parameters[parameter] = given(label) ? prepare(label, kFirebaseValueLength) : std::string(kNotSet);
  }
  firebase_->event({{"name", name}, {"parameters", parameters}});
}

bool Analytics::logScreen(const Json& name) {
  if (!showsAds() || !given(name)) return false;
  const std::string screenName = valueText(name);
  log_.line(kTag, "logScreen analytics screen_name : " + screenName);
  if (google_) google_->screen(screenName);
  if (firebase_) firebase_->screen(screenName);
  return true;
}

bool Analytics::log(const Json& /*event*/, const Json& /*category*/) const { return false; }

bool Analytics::showsAds() const { return isTrue(settings_, "showAds"); }

std::string Analytics::prepare(const Json& value, size_t limit) const {
  std::string prepared = prepareForFirebase(value, limit);
  log_.line(kTag, "firebase_prep_string: " + prepared);
  return prepared;
}

}  // namespace app
