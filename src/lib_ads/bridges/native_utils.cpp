/*
 * Gives the desktop an advertising id by making one up: a request starts a single timer, and when
 * it fires a random UUID is stored, which the getter returns from then on. The timers object must
 * outlive the bridge, whose destructor still uses it.
 */
#include "lib_ads/bridges/native_utils.h"

#include <cstdio>
#include <random>

#include "engine/json.h"

namespace lib_ads {

std::string randomUuid() {
  std::random_device source;
  std::uniform_int_distribution<unsigned> byte(0, 255);
  unsigned char bytes[16];
  for (unsigned char& b : bytes) b = static_cast<unsigned char>(byte(source));
  // Fixed bits replace the high ones and the rest stay random: a byte of 0xab becomes 0x4b here,
  // and 0xff becomes 0xbf on the next line.
  bytes[6] = static_cast<unsigned char>((bytes[6] & 0x0f) | 0x40);  // version 4
  bytes[8] = static_cast<unsigned char>((bytes[8] & 0x3f) | 0x80);  // RFC 4122 variant
  // 32 hex digits, 4 hyphens and the terminating null.
  char text[37];
  std::snprintf(text, sizeof text, "%02x%02x%02x%02x-%02x%02x-%02x%02x-%02x%02x-%02x%02x%02x%02x%02x%02x",
                bytes[0], bytes[1], bytes[2], bytes[3], bytes[4], bytes[5], bytes[6], bytes[7], bytes[8],
                bytes[9], bytes[10], bytes[11], bytes[12], bytes[13], bytes[14], bytes[15]);
  return text;
}

DesktopNativeUtils::DesktopNativeUtils(engine::Timers& timers, std::optional<double> delayMs)
    : timers_(timers), delayMs_(delayMs) {}

// The timer's callback writes through this, so it must not fire once the object is gone.
DesktopNativeUtils::~DesktopNativeUtils() { timers_.cancel(pending_); }

std::optional<double> DesktopNativeUtils::delayFromSettings(const engine::Json& settings) {
  const auto found = settings.find(kDelaySetting);
  if (found == settings.end()) return kDefaultDelayMs;
  if (found->is_string() && found->get<std::string>() == "never") return std::nullopt;
  if (found->is_number() && found->get<double>() >= 0) return found->get<double>();
  // Reached by a negative number or any string but "never": -5 gives 1500.
  return kDefaultDelayMs;
}

void DesktopNativeUtils::requestAdvertisingId() {
  // A repeated request neither replaces the id nor restarts a running delay.
  if (id_ || !delayMs_ || timers_.isActive(pending_)) return;
  pending_ = timers_.performWithDelay(*delayMs_, [this](const engine::TimerEvent&) {
    pending_ = 0;
    // A desktop has no advertising id of its own; it makes one up the first time.
    id_ = randomUuid();
  });
}

}  // namespace lib_ads
