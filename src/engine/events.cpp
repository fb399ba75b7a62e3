#include "engine/events.h"

#include <algorithm>

namespace engine {

const char* systemEventName(SystemEvent event) {
  switch (event) {
    case SystemEvent::ApplicationStart: return "applicationStart";
    case SystemEvent::ApplicationSuspend: return "applicationSuspend";
    case SystemEvent::ApplicationResume: return "applicationResume";
    case SystemEvent::ApplicationExit: return "applicationExit";
  }
  return "applicationExit";
}

// All kinds of listener draw ids from the one counter, so an id is unique across the lists and
// removeListener() needs no kind.
ListenerId Events::addListener(const std::string& name, NamedListener listener) {
  named_[name].push_back({nextId_, std::move(listener)});
  return nextId_++;
}

ListenerId Events::addKeyListener(KeyListener listener) {
  keys_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

ListenerId Events::addSystemListener(SystemListener listener) {
  system_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

ListenerId Events::addFrameListener(FrameListener listener) {
  frame_.push_back({nextId_, std::move(listener)});
  return nextId_++;
}

void Events::removeListener(ListenerId id) {
  auto drop = [id](auto& entries) {
    std::erase_if(entries, [id](const auto& e) { return e.id == id; });
  };
  for (auto& [name, entries] : named_) drop(entries);
  drop(keys_);
  drop(system_);
  drop(frame_);
}

// A listener removed while an event is being delivered must not be called afterwards, so
// every delivery walks a copy of the ids and looks each one up again.
namespace {

template <class Entries>
std::vector<ListenerId> idsOf(const Entries& entries) {
  std::vector<ListenerId> ids;
  for (const auto& e : entries) ids.push_back(e.id);
  return ids;
}

template <class Entries>
auto findFn(const Entries& entries, ListenerId id) {
  return std::find_if(entries.begin(), entries.end(), [id](const auto& e) { return e.id == id; });
}

}  // namespace

void Events::post(const std::string& name, Json payload) { posted_.emplace_back(name, std::move(payload)); }

void Events::dispatch(const std::string& name, const Json& payload) {
  auto found = named_.find(name);
  if (found == named_.end()) return;
  for (ListenerId id : idsOf(found->second)) {
    auto& entries = named_[name];
    auto it = findFn(entries, id);
    if (it == entries.end()) continue;
    // Called through a copy: a listener that removes itself, or adds another and makes the vector
    // reallocate, would otherwise destroy the function while it runs.
    NamedListener fn = it->fn;
    fn(payload);
  }
}

bool Events::dispatchKey(const KeyEvent& key) {
  auto ids = idsOf(keys_);
  // With ids 1, 4 and 7 the order is 7, 4, 1; if 4 returns true, 1 never sees the key.
  for (auto id = ids.rbegin(); id != ids.rend(); ++id) {
    auto it = findFn(keys_, *id);
    if (it == keys_.end()) continue;
    KeyListener fn = it->fn;
    if (fn(key)) return true;
  }
  return false;
}

void Events::dispatchSystem(SystemEvent event) {
  for (ListenerId id : idsOf(system_)) {
    auto it = findFn(system_, id);
    if (it == system_.end()) continue;
    SystemListener fn = it->fn;
    fn(event);
  }
}

void Events::dispatchFrame(const FrameEvent& frame) {
  for (ListenerId id : idsOf(frame_)) {
    auto it = findFn(frame_, id);
    if (it == frame_.end()) continue;
    FrameListener fn = it->fn;
    fn(frame);
  }
}

// Each posted event is delivered on its own: when a listener fails, the failure goes on up
// to the engine's error handler, and the events of the batch not yet delivered keep their
// place ahead of those posted meanwhile, for the next delivery.
void Events::deliverPosted() {
  std::deque<std::pair<std::string, Json>> batch;
  batch.swap(posted_);
  while (!batch.empty()) {
    const auto [name, payload] = std::move(batch.front());
    batch.pop_front();
    try {
      dispatch(name, payload);
    } catch (...) {
      posted_.insert(posted_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
      throw;
    }
  }
}

}  // namespace engine
