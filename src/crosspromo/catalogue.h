// What both cross-promotion modules know of the maker's catalogue of games: the entries'
// fields, the package identifier inside a store address, the installed-games filter, the
// picture names by artwork density, and the checks that keep a server's answer from putting
// anything but a picture under a plain file name.
#pragma once

#include <filesystem>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json.h"

namespace crosspromo {

// The package identifier in a store address: the text after its first "=", up to a second
// "=" if any; nothing when the address holds no "=".
std::optional<std::string> packageOf(std::string_view urlStore);

// The non-empty pieces of a ";"-separated list of package identifiers.
std::set<std::string> splitPackages(std::string_view text);

// The list without the entries whose package is installed; the whole list when that would
// leave nothing, or when there is no installed set.
engine::Json filterInstalled(const engine::Json& games, const std::set<std::string>* installed);

// The icon address for the artwork suffix: "url_icon_xhd" for "-xhd", "url_icon_hd" for
// "-hd", else "url_icon" (and "url_icon" when the density's own field is missing).
std::string densityAddress(const engine::Json& game, std::string_view suffix);

// The last path segment of an address, when it is a safe file name.
std::optional<std::string> pictureName(std::string_view address);

// True when `game` is an object whose fields the modules use have their types: "app_id",
// "url_store" and "url_icon" texts, "app_name" and the density fields texts when present,
// and every picture address ending in a safe file name.
bool validGame(const engine::Json& game);

// What a catalogue may hold: more games than the strip rotates through or the slider's row
// shows in any real catalogue, and few enough that reading, storing and fetching their
// pictures stays a small matter. The games past it are left out.
inline constexpr std::size_t kMaxGames = 50;
// The longest catalogue answer taken: many times what kMaxGames games need, and short enough
// to decode within a frame. A longer answer fails like a broken transfer.
inline constexpr std::size_t kMaxCatalogueBytes = 1024 * 1024;

// The games of a list that the modules use: its valid entries in order, at most kMaxGames of
// them (an empty list for anything that is not a list). `leftOut`, when given, is set to the
// number of entries dropped.
engine::Json usableGames(const engine::Json& games, std::size_t* leftOut = nullptr);

// A catalogue version is a number whose size stays within the whole numbers a double holds
// exactly (2^53 either way), so that it is always sent back as the same text.
inline constexpr double kMaxVersion = 9007199254740992.0;
// The version `value` holds, when it is a number in that range.
std::optional<double> catalogueVersion(const engine::Json& value);
// The version as it goes into a query: a whole number without a fraction, else as JSON
// writes it.
std::string versionText(double version);

// A catalogue answer read for storing: the version (the answer's own JSON number, 0 when it
// has none), the rotation time when the answer gives one, and its usable games.
struct CatalogueAnswer {
  engine::Json version = 0;
  std::optional<double> rotateTime;
  engine::Json games = engine::Json::array();
  std::size_t leftOut = 0;  // entries of "games" that were not usable
  // True when the answer offered games and none of them can be used ("games" that is not a
  // list, or a non-empty list of bad entries): unlike an answer with no games, it gives the
  // device nothing to wait for.
  bool gamesUnusable = false;
  // What in the answer was of the wrong type and read as its default, for the log.
  std::vector<std::string> problems;
};
// Any JSON document is read: a field of the wrong type counts as absent (a version that is no
// number in range as 0, a "rotate_time" that is no number as none, a "games" that is no list
// as no usable games), and so does every field of a document that is not an object. A bad
// entry of "games" only leaves that entry out. Taking what can be used, rather than refusing
// the document, keeps the version and the time of the answer, so that one mistyped field does
// not make the app ask again at every visit.
CatalogueAnswer readCatalogueAnswer(const engine::Json& answer);

// The ids of the games of a list.
std::set<std::string> appIds(const engine::Json& games);

// The first occurrence of `from` in `text` replaced by `to`.
std::string replaceFirst(std::string text, std::string_view from, std::string_view to);

}  // namespace crosspromo

namespace crosspromo {

// The address to ask for a catalogue address (host and path, no scheme). Addresses on the
// maker's web server go to the run's web server host (the one `--server` points at); others
// are taken as they stand.
std::string catalogueAddress(const engine::Json& settings, std::string_view scheme, std::string_view address);

}  // namespace crosspromo
