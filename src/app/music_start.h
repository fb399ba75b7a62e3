// The music start-up starts: "bg_music" on the music channel, looping, at the music volume.
// Where its file is there (the desktop, a device) that is at once. The browser's rest pack
// brings it: the menu then plays silent until the pack is in (asked every kMusicWaitMs), and
// the music starts then; a pause asked for the channel meanwhile (the menu's music switch
// turned off, every sound paused under an ad) holds it paused from its start.
#pragma once

#include "app/context.h"

namespace app {

inline constexpr double kMusicWaitMs = 100;

// Whether the music's file can be loaded now: it is there, or every resource is in (a file
// missing then is missing for good, and its load reports it).
bool musicFileIn(Context& context);

// Loads the music and starts it now when its file is in; otherwise when it comes.
void startMusic(Context& context, float volume);

}  // namespace app
