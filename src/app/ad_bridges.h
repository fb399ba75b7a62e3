// The ad networks' native bridges as the app's adapters see them, and the set of bridges a
// build carries. The bridges are components outside the app: a desktop build carries the ads
// sandbox (lib_ads/bridges), a build without the native ad plugins carries none.
//
// A bridge operation takes positional values (a JSON array; null stands for an absent value)
// and either answers at once, answers later through a callback with one boolean, or answers
// with the bridge's own app-wide events ("AdmobEvent" ...), posted for a later frame.
#pragma once

#include <functional>
#include <string_view>

#include "engine/json_fwd.h"

namespace app {

class NativeBridge {
 public:
  using Answer = std::function<void(bool)>;

  virtual ~NativeBridge() = default;

  // Whether the bridge has an operation of that name.
  virtual bool offers(std::string_view operation) const = 0;
  // Calls an operation; returns its immediate answer, or null when it gives none.
  virtual engine::Json call(std::string_view operation, const engine::Json& values) = 0;
  // Calls an operation that answers once, on a later turn of the event loop, through `answer`.
  virtual void ask(std::string_view operation, const engine::Json& values, Answer answer) = 0;
  // For a plugin that reports by calling its adapter's listener instead of posting app-wide
  // events: the listener to call (null: none). Bridges that post events ignore it.
  using Listener = std::function<void(const engine::Json&)>;
  virtual void listen(Listener /*listener*/) {}
};

class NativeAdPlugins {
 public:
  virtual ~NativeAdPlugins() = default;
  // The bridge of a network by its provider key ("admob"), or null when the build has none.
  virtual NativeBridge* bridge(std::string_view providerKey) = 0;
};

// The maker's native library seen through its command form: an object operation ("Admob",
// "Chartboost", "Fyber") takes a command word, up to four positional values and, for the
// commands that answer that way, a callback with one boolean (the sixth position).
class CommandLibrary {
 public:
  using Answer = std::function<void(bool)>;

  virtual ~CommandLibrary() = default;
  virtual bool offers(std::string_view object) const = 0;
  // `values` is a JSON array: the command word first, then its positional values.
  virtual engine::Json command(std::string_view object, const engine::Json& values, Answer answer) = 0;
};

}  // namespace app
