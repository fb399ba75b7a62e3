/*
 * Builds the application's shared context and forwards sound calls to a player that may be absent.
 * Settings come first, from launch options, the device and files read through the engine; the log,
 * session file name, analytics and permitted server hosts are then derived from them. The sound
 * methods do nothing while `sounds` is empty.
 */
#include "app/context.h"

#include <iostream>

namespace app {

namespace {

// Step one of start-up: the settings record, complete before any other module reads it.
engine::Json settingsFor(engine::Engine& engine, const LaunchOptions& launch) {
  SettingsOptions options;
  options.edition = launch.edition;
  options.debug = launch.debug;
  options.platform = engine.native().device().platform;
  options.apiLevel = engine.native().device().apiLevel;
  options.identity = loadStoreIdentity(engine.files());
  options.servers = loadMakerServerHosts(engine.files());
  engine::Json settings = buildSettings(options);
  // Problems go to standard error because the log does not exist yet: its debug flag is read from
  // these very settings.
  for (const std::string& problem : applyOverrides(settings, launch.settingOverrides)) {
    std::cerr << "frostella: " << problem << '\n';
  }
  return settings;
}

// The desktop stands in for the analytics libraries by recording what they would be sent.
Analytics::ClientFactory desktopAnalytics(engine::Engine& engine) {
  // The factory keeps a reference to the engine, which must outlive it and the clients it makes.
  // Both services append to one file, told apart by the service name.
  return [&engine](std::string_view service) -> std::unique_ptr<AnalyticsClient> {
    return std::make_unique<AnalyticsFile>(engine.files().path(kAnalyticsFile), std::string(service),
                                           [&engine] { return engine.clock().epochSeconds(); });
  };
}

// A missing or non-boolean value counts as off, so a debug of 1 or "true" gives false.
bool debugOf(const engine::Json& settings) {
  auto found = settings.find("debug");
  return found != settings.end() && found->is_boolean() && found->get<bool>();
}

}  // namespace

// Members are initialised in the order the class declares them, not the order listed here, so
// zobrik_settings must be declared before log, session and analytics, and log before load_save.
// utils receives a context still under construction.
Context::Context(engine::Engine& host, const LaunchOptions& launch, std::ostream& logOut)
    : engine(host),
      zobrik_settings(settingsFor(host, launch)),
      log(debugOf(zobrik_settings), [&host] { return host.clock().epochSeconds(); }, logOut),
      persistence(host.files()),
      load_save(host.files(), log),
      database(load_save, [&host] { return host.clock().epochSeconds(); }),
      session(persistence, sessionFileName(zobrik_settings), [&host] { return host.clock().epochSeconds(); }),
      analytics(zobrik_settings, log, host.native().device(), desktopAnalytics(host)),
      utils(*this) {
  // Nothing from a server (a redirect, a picture's address) takes the run anywhere else.
  host.http().allowOnly(engine::ServerList(makerServerHosts(zobrik_settings)));
}

// Returns 0 when there is no player.
int Context::playSound(const std::string& name, int loops, int channel) {
  return sounds ? sounds->playSound(name, loops, channel) : 0;
}

void Context::stopSound(int channel, std::optional<int> fadeMs) {
  if (sounds) sounds->stopSound(channel, fadeMs);
}

void Context::pauseSound(int channel) {
  if (sounds) sounds->pauseSound(channel);
}

void Context::resumeSound(int channel) {
  if (sounds) sounds->resumeSound(channel);
}

void Context::setMasterVolume(double volume) {
  if (sounds) sounds->setMasterVolume(volume);
}

}  // namespace app
