// Small value helpers of the utilities: copying records, colours, times and the network test.
#pragma once

#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <string>

#include "engine/json_fwd.h"

namespace app {

// A deep copy. A JSON value owns all it holds, so the copy shares nothing with the original
// (JSON records carry no attached behaviour record to copy along). Made without recursion,
// so a value of any depth copies.
engine::Json copy_table(const engine::Json& value);

// A number read from outside (a stored file, a document) as a whole number, checked before
// any conversion: nothing unless it is a number, whole, and within [lowest, highest]. So
// 1e300 or 4294967297 never become an integer by wrapping or undefined behaviour.
std::optional<int64_t> wholeNumberIn(const engine::Json& value, int64_t lowest, int64_t highest);

// A colour of up to four components from 0 to 255 as fractions from 0 to 1 (r, g, b, a).
// A missing component, or one that is not a number, gives 1; so does a missing colour.
// Components after the fourth are ignored.
std::array<double, 4> rgb2unit(const engine::Json& colour);

// "h:mm:ss": whole hours unpadded, minutes and seconds padded to two digits (3725 gives
// "1:02:05"). Fractions of a second are dropped; a negative time gets a leading "-". A time
// that is not finite, or beyond 9e15 seconds either way, shows as "0:00:00".
std::string formatTime(double seconds);

// The local time zone's offset from UTC in seconds at `at` (now when absent); east is positive.
long get_timezone(std::time_t at = std::time(nullptr));

// Part of the utilities' published interface, which other modules may ask; nothing in this
// program does. The network is taken as reachable: a request that fails is handled where it is made.
inline bool testNetworkConnection() { return true; }

}  // namespace app
