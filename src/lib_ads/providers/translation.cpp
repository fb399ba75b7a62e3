/*
 * Looks up and edits the rows that turn a bridge's type and status into a manager event. The
 * editing methods change the table in place and return it, so a table copied from another network
 * can be adapted in one chain. Edits take effect in call order: once renameStatus has run, later
 * calls must name the new status.
 */
#include "lib_ads/providers/translation.h"

#include <algorithm>

namespace lib_ads {

// The pointer leads into `rows_`, so it must not be kept across an edit that adds or removes rows.
const TranslationRow* TranslationTable::find(const std::string& type, const std::string& status) const {
  auto found = std::find_if(rows_.begin(), rows_.end(),
                            [&](const TranslationRow& row) { return row.type == type && row.status == status; });
  return found == rows_.end() ? nullptr : &*found;
}

TranslationTable& TranslationTable::renameStatus(const std::string& type, const std::string& from,
                                                 const std::string& to) {
  for (TranslationRow& row : rows_) {
    if (row.type == type && row.status == from) row.status = to;
  }
  return *this;
}

TranslationTable& TranslationTable::drop(const std::string& type, const std::string& status) {
  std::erase_if(rows_, [&](const TranslationRow& row) { return row.type == type && row.status == status; });
  return *this;
}

TranslationTable& TranslationTable::put(TranslationRow row) {
  // Dropping the pair first keeps the old row from hiding the new one, as find stops at the first
  // match.
  drop(row.type, row.status);
  rows_.push_back(std::move(row));
  return *this;
}

TranslationTable& TranslationTable::dropType(const std::string& type) {
  std::erase_if(rows_, [&](const TranslationRow& row) { return row.type == type; });
  return *this;
}

TranslationTable& TranslationTable::withoutInfo(const std::string& type, const std::string& status) {
  for (TranslationRow& row : rows_) {
    if (row.type == type && row.status == status) row.copiesInfo = false;
  }
  return *this;
}

TranslationTable& TranslationTable::withoutCache() {
  for (TranslationRow& row : rows_) row.cache = CacheEffect::None;
  return *this;
}

}  // namespace lib_ads
