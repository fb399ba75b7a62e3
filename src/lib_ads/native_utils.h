// The maker's native utilities bridge, as the ads manager uses it: a debug switch, an
// advertising id fetched in the background and handed out when asked, and random UUIDs.
//
// On a device this is a native plugin; on the desktop lib_ads/bridges/native_utils.h stands in
// for it, and tests drive a scriptable one.
#pragma once

#include <optional>
#include <string>

namespace lib_ads {

class NativeUtilsBridge {
 public:
  virtual ~NativeUtilsBridge() = default;

  virtual void setDebugMode(bool on) = 0;
  // Starts fetching the advertising id; it is handed out by advertisingId() once there.
  virtual void requestAdvertisingId() = 0;
  // The stored id, or nothing while there is none.
  virtual std::optional<std::string> advertisingId() const = 0;
  // A random UUID text, or nothing when none can be made.
  virtual std::optional<std::string> makeUuid() = 0;
};

}  // namespace lib_ads
