#include "app/load_save.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <system_error>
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

// Calls visit(key, value) for every field, stopping at the first false; the elements of an
// array are the fields 1..n, the keys the reader turns back into a list.
template <class Visit>
bool forEachField(const Json& record, Visit&& visit) {
  if (record.is_array()) {
    for (std::size_t i = 0; i < record.size(); ++i) {
      if (!visit(std::to_string(i + 1), record[i])) return false;
    }
    return true;
  }
  for (auto field = record.begin(); field != record.end(); ++field) {
    if (!visit(field.key(), field.value())) return false;
  }
  return true;
}

void appendEntry(std::string& out, std::string_view key, std::string_view text) {
  out += key;
  out += kValueSeparator;
  out += text;
  out += kEntryEnd;
}

bool appendNested(std::string& out, const std::string& outer, const Json& nested) {
  bool wroteField = false;
  const bool ok = forEachField(nested, [&](const std::string& inner, const Json& value) {
    if (value.is_null()) return true;
    const auto text = scalarText(value);
    if (!text || holdsSeparator(inner)) return false;
    appendEntry(out, outer + std::string(kNestedSeparator) + inner, *text);
    wroteField = true;
    return true;
  });
  // "outer:~" has no "<=>": the reader makes the nested record and sets nothing in it.
  if (ok && !wroteField) {
    out += outer;
    out += kNestedSeparator;
    out += kEntryEnd;
  }
  return ok;
}

// ---- reading ----

// Every piece of `text` between separators, empty pieces included.
std::vector<std::string_view> splitAll(std::string_view text, std::string_view separator) {
  std::vector<std::string_view> pieces;
  std::size_t start = 0;
  for (auto at = text.find(separator); at != std::string_view::npos;
       at = text.find(separator, start)) {
    pieces.push_back(text.substr(start, at - start));
    start = at + separator.size();
  }
  pieces.push_back(text.substr(start));
  return pieces;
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
void readNestedEntry(Json& record, std::string_view entry) {
  const auto pieces = splitAll(entry, kNestedSeparator);
  Json& nested = record[keyText(pieces[0])];
  if (!nested.is_object()) nested = Json::object();
  if (pieces.size() < 2) return;
  // Cut at every "<=>" like the entry at every ":"; pieces past the value are ignored.
  const auto keyAndValue = splitAll(pieces[1], kValueSeparator);
  if (keyAndValue.size() < 2) return;
  nested[keyText(keyAndValue[0])] = readValue(keyAndValue[1]);
}

void readPlainEntry(Json& record, std::string_view entry) {
  const auto keyAndValue = splitAll(entry, kValueSeparator);
  if (keyAndValue.size() < 2) return;
  record[keyText(keyAndValue[0])] = readValue(keyAndValue[1]);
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

std::optional<std::string> encodeKeyValue(const Json& record) {
  if (!record.is_object() && !record.is_array()) return std::nullopt;
  std::string out;
  const bool ok = forEachField(record, [&](const std::string& key, const Json& value) {
    if (holdsSeparator(key)) return false;
    if (value.is_null()) return true;
    if (value.is_structured()) return appendNested(out, key, value);
    const auto text = scalarText(value);
    if (!text) return false;
    appendEntry(out, key, *text);
    return true;
  });
  if (!ok) return std::nullopt;
  return out;
}

Json decodeKeyValue(std::string_view text) {
  Json record = Json::object();
  // Empty pieces (a leading "~", "~~") hold no entry; text after the last "~" is an entry.
  for (std::string_view entry : splitAll(text, kEntryEnd)) {
    if (entry.empty()) continue;
    if (entry.find(kNestedSeparator) != std::string_view::npos) {
      readNestedEntry(record, entry);
    } else {
      readPlainEntry(record, entry);
    }
  }
  for (auto& value : record) value = asListWhenNumbered(std::move(value));
  return asListWhenNumbered(std::move(record));
}

LoadSave::LoadSave(const engine::Files& files, const Log& log) : files_(&files), log_(&log) {}

bool LoadSave::Save(const Json& record, std::string_view fileName) const {
  const auto text = encodeKeyValue(record);
  if (!text) {
    engine::warn("not saving " + std::string(fileName) +
                 ": the record does not fit the key-value form");
    return false;
  }
  return files_->write(fileName, *text);
}

std::optional<Json> LoadSave::Load(std::string_view fileName, engine::Folder folder) const {
  const auto text = files_->read(fileName, folder);
  if (!text) {
    log_->plain(kNothingToLoad);
    return std::nullopt;
  }
  return decodeKeyValue(*text);
}

}  // namespace app
