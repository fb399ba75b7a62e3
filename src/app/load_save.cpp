#include "app/load_save.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

#include "engine/log.h"

namespace app {

using engine::Json;

namespace {

constexpr std::string_view kEntryEnd = "~";
constexpr std::string_view kNestedSeparator = ":";
constexpr std::string_view kValueSeparator = "<=>";
constexpr std::string_view kNothingToLoad = "No data to load yet.";
// Whole doubles inside this range are written as integer keys ("2.0" is the key 2).
constexpr double kLargestWholeKey = 9.0e18;

// ---- writing ----

// Text that would cut an entry, or be taken for a separator, when read back.
bool holdsSeparator(std::string_view text) {
  return text.find(kEntryEnd) != std::string_view::npos ||
         text.find(kNestedSeparator) != std::string_view::npos ||
         text.find(kValueSeparator) != std::string_view::npos;
}

std::optional<std::string> scalarText(const Json& value) {
  if (value.is_boolean()) return std::string(value.get<bool>() ? "true" : "false");
  if (value.is_number_float() && !std::isfinite(value.get<double>())) return std::nullopt;
  if (value.is_number()) return value.dump();
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    if (holdsSeparator(text)) return std::nullopt;
    return text;
  }
  return std::nullopt;
}

// Calls visit(key, value) for every field; the elements of an array are the fields 1..n, the
// keys the reader turns back into a list.
template <class Visit>
void forEachField(const Json& record, Visit&& visit) {
  if (record.is_array()) {
    for (std::size_t i = 0; i < record.size(); ++i) visit(std::to_string(i + 1), record[i]);
    return;
  }
  for (auto field = record.begin(); field != record.end(); ++field) visit(field.key(), field.value());
}

// How a dropped entry is named in a log line: its key, cut short.
constexpr std::size_t kShownKeyLength = 40;

void noteDropped(std::vector<std::string>* dropped, std::string_view key) {
  if (dropped != nullptr) dropped->emplace_back(key.substr(0, kShownKeyLength));
}

void appendEntry(std::string& out, std::string_view key, std::string_view text) {
  out += key;
  out += kValueSeparator;
  out += text;
  out += kEntryEnd;
}

void appendNested(std::string& out, const std::string& outer, const Json& nested,
                  std::vector<std::string>* dropped) {
  bool wroteField = false;
  forEachField(nested, [&](const std::string& inner, const Json& value) {
    if (value.is_null()) return;
    const std::string key = outer + std::string(kNestedSeparator) + inner;
    const auto text = scalarText(value);
    if (!text || holdsSeparator(inner)) return noteDropped(dropped, key);
    appendEntry(out, key, *text);
    wroteField = true;
  });
  // "outer:~" has no "<=>": the reader makes the nested record and sets nothing in it.
  if (!wroteField) {
    out += outer;
    out += kNestedSeparator;
    out += kEntryEnd;
  }
}

// ---- reading ----

// `text` up to the first `separator`, and what follows it (nothing when there is none).
std::pair<std::string_view, std::optional<std::string_view>> cutAt(std::string_view text,
                                                                    std::string_view separator) {
  const auto at = text.find(separator);
  if (at == std::string_view::npos) return {text, std::nullopt};
  return {text.substr(0, at), text.substr(at + separator.size())};
}

// The piece of `text` before its first `separator` (all of it when there is none).
std::string_view firstPiece(std::string_view text, std::string_view separator) {
  return cutAt(text, separator).first;
}

// `text` read whole as a T, or nothing when any of it is left over or it does not fit.
template <class T>
std::optional<T> readWhole(std::string_view text) {
  T value{};
  const char* last = text.data() + text.size();
  const auto [end, error] = std::from_chars(text.data(), last, value);
  if (error != std::errc() || end != last) return std::nullopt;
  return value;
}

// Decimal text as a number: integers stay exact, anything else that parses whole is a double.
std::optional<Json> readNumber(std::string_view text) {
  if (text.size() > 1 && text.front() == '+' && text[1] != '-') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  if (const auto whole = readWhole<int64_t>(text)) return Json(*whole);
  if (const auto large = readWhole<uint64_t>(text)) return Json(*large);
  if (const auto real = readWhole<double>(text); real && std::isfinite(*real)) return Json(*real);
  return std::nullopt;
}

Json readValue(std::string_view text) {
  if (text == "true") return true;
  if (text == "false") return false;
  if (auto number = readNumber(text)) return *number;
  return std::string(text);
}

// A key that reads as a number is stored under that number's own text, so "1", "01" and "1.0"
// are the same key 1, as they are the same number.
std::string keyText(std::string_view key) {
  const auto number = readNumber(key);
  if (!number) return std::string(key);
  if (number->is_number_float()) {
    const double real = number->get<double>();
    if (real == std::trunc(real) && std::fabs(real) <= kLargestWholeKey) {
      return std::to_string(static_cast<int64_t>(real));
    }
  }
  return number->dump();
}

// "outer:inner<=>value:ignored". Also makes the nested record when there is no value, and
// replaces a plain value stored earlier under the same outer key.
void readNestedEntry(Json& record, std::string_view entry, std::vector<std::string>* dropped) {
  const auto [outer, rest] = cutAt(entry, kNestedSeparator);
  // "a<=>b:c" is a plain entry whose value held a ":": its key could never be written again.
  if (outer.find(kValueSeparator) != std::string_view::npos) return noteDropped(dropped, outer);
  Json& nested = record[keyText(outer)];
  if (!nested.is_object()) nested = Json::object();
  // Pieces past the second ":" and past the second "<=>" are ignored.
  const auto [inner, value] = cutAt(firstPiece(*rest, kNestedSeparator), kValueSeparator);
  if (!value) return;
  nested[keyText(inner)] = readValue(firstPiece(*value, kValueSeparator));
}

void readPlainEntry(Json& record, std::string_view entry) {
  const auto [key, value] = cutAt(entry, kValueSeparator);
  if (!value) return;
  record[keyText(key)] = readValue(firstPiece(*value, kValueSeparator));
}

// How a list comes back: a record whose keys are exactly the whole numbers 1..n (n >= 1, keys
// already in their numeric text by keyText) becomes the array of the values of 1, 2, ..., n,
// matching the 1-based keys the writer gives array elements. A record with a gap, a key 0, a
// fraction or any other key stays a record, so nothing is dropped or reordered.
Json asListWhenNumbered(Json record) {
  if (!record.is_object() || record.empty()) return record;
  for (std::size_t key = 1; key <= record.size(); ++key) {
    if (!record.contains(std::to_string(key))) return record;
  }
  Json list = Json::array();
  for (std::size_t key = 1; key <= record.size(); ++key) {
    list.push_back(std::move(record[std::to_string(key)]));
  }
  return list;
}

}  // namespace

std::optional<std::string> encodeKeyValue(const Json& record, std::vector<std::string>* dropped) {
  if (!record.is_object() && !record.is_array()) return std::nullopt;
  std::string out;
  forEachField(record, [&](const std::string& key, const Json& value) {
    if (value.is_null()) return;
    if (holdsSeparator(key)) return noteDropped(dropped, key);
    if (value.is_structured()) return appendNested(out, key, value, dropped);
    const auto text = scalarText(value);
    if (!text) return noteDropped(dropped, key);
    appendEntry(out, key, *text);
  });
  return out;
}

Json decodeKeyValue(std::string_view text, std::vector<std::string>* dropped) {
  Json record = Json::object();
  // Empty pieces (a leading "~", "~~") hold no entry; text after the last "~" is an entry.
  while (!text.empty()) {
    const auto [entry, rest] = cutAt(text, kEntryEnd);
    text = rest.value_or(std::string_view());
    if (entry.empty()) continue;
    if (entry.find(kNestedSeparator) != std::string_view::npos) {
      readNestedEntry(record, entry, dropped);
    } else {
      readPlainEntry(record, entry);
    }
  }
  for (auto& value : record) value = asListWhenNumbered(std::move(value));
  return asListWhenNumbered(std::move(record));
}

LoadSave::LoadSave(const engine::Files& files, const Log& log)
    : files_(&files), log_(&log), stored_(files) {}

namespace {

void warnDropped(std::string_view fileName, std::string_view doing,
                 const std::vector<std::string>& dropped) {
  if (dropped.empty()) return;
  engine::warn(std::string(fileName) + ": " + std::string(doing) + " " +
               std::to_string(dropped.size()) +
               " entry(ies) the key-value form cannot hold, the first \"" + dropped.front() + "\"");
}

}  // namespace

bool LoadSave::Save(const Json& record, std::string_view fileName) const {
  std::vector<std::string> dropped;
  const auto text = encodeKeyValue(record, &dropped);
  if (!text) {
    engine::warn("not saving " + std::string(fileName) + ": the record is not a record or a list");
    return false;
  }
  warnDropped(fileName, "not saving", dropped);
  if (!stored_.mayReplace(fileName)) return false;
  return files_->write(fileName, *text, engine::Folder::Documents, engine::Sync::Durable);
}

StoredRecord LoadSave::read(std::string_view fileName, engine::Folder folder) const {
  StoredText text = stored_.read(fileName, folder);
  StoredRecord result{text.state, Json(), std::move(text.problem)};
  if (text.state != StoredState::Read) return result;
  if (text.text.find('\0') != std::string::npos) {
    result.state = StoredState::Damaged;
    result.problem = "holds a NUL byte, which no text of the key-value form holds";
    stored_.setAside(fileName, result.problem, folder);
    return result;
  }
  std::vector<std::string> dropped;
  result.value = decodeKeyValue(text.text, &dropped);
  warnDropped(fileName, "left out", dropped);
  return result;
}

std::optional<Json> LoadSave::Load(std::string_view fileName, engine::Folder folder) const {
  StoredRecord stored = read(fileName, folder);
  if (stored.state != StoredState::Read) {
    log_->plain(kNothingToLoad);
    return std::nullopt;
  }
  return std::move(stored.value);
}

}  // namespace app
