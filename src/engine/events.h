// Events that are not touches: app-wide named events with a JSON payload, keys, the
// application's system events and the per-frame event. All are delivered on the event
// thread: posted events wait for the next frame, dispatched ones are delivered at once.
#pragma once

#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/json.h"

namespace engine {

using ListenerId = uint64_t;

struct KeyEvent {
  std::string keyName;  // "back", "q", "a" ...
  std::string phase;    // "down" or "up"
};

enum class SystemEvent { ApplicationStart, ApplicationSuspend, ApplicationResume, ApplicationExit };
const char* systemEventName(SystemEvent event);

struct FrameEvent {
  double time = 0;   // clock ms
  int frame = 0;
};

class Events {
 public:
  using NamedListener = std::function<void(const Json& payload)>;
  // Returns true when the key was handled.
  using KeyListener = std::function<bool(const KeyEvent&)>;
  using SystemListener = std::function<void(SystemEvent)>;
  using FrameListener = std::function<void(const FrameEvent&)>;

  ListenerId addListener(const std::string& name, NamedListener listener);
  ListenerId addKeyListener(KeyListener listener);
  ListenerId addSystemListener(SystemListener listener);
  ListenerId addFrameListener(FrameListener listener);
  // Removes a listener of any kind; unknown ids are ignored.
  void removeListener(ListenerId id);

  // Queues a named event for the next frame.
  void post(const std::string& name, Json payload = Json::object());
  // Delivers a named event now.
  void dispatch(const std::string& name, const Json& payload = Json::object());
  // Delivers a key to the listeners, newest first, until one handles it.
  bool dispatchKey(const KeyEvent& key);
  void dispatchSystem(SystemEvent event);
  void dispatchFrame(const FrameEvent& frame);

  // Delivers every queued named event (the ones posted while delivering wait for the next call).
  // An error escaping a listener ends the call; the events not delivered yet wait for the next.
  void deliverPosted();
  size_t pendingCount() const { return posted_.size(); }

 private:
  template <class Fn>
  struct Entry {
    ListenerId id;
    Fn fn;
  };
  ListenerId nextId_ = 1;
  std::map<std::string, std::vector<Entry<NamedListener>>> named_;
  std::vector<Entry<KeyListener>> keys_;
  std::vector<Entry<SystemListener>> system_;
  std::vector<Entry<FrameListener>> frame_;
  std::deque<std::pair<std::string, Json>> posted_;
};

}  // namespace engine
