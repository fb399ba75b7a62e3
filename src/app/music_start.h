// The music start-up starts: "bg_music" on the music channel, looping, at the music volume.
// Where its file is there and the sound can be heard (the desktop, a device) that is at once.
// The browser's rest pack brings it, and a page is heard only once touched: the menu then
// plays silent until both (asked every kMusicWaitMs), and the music is loaded and started
// then. Its decoding, the longest piece of the start-up, so waits for the child's first touch,
// never blocking the page's first seconds for a tune nobody could hear yet. A pause asked for
// the channel meanwhile (the menu's music switch turned off, every sound paused under an ad)
// holds it paused from its start.
#pragma once

#include "app/context.h"

namespace app {

inline constexpr double kMusicWaitMs = 100;

// Whether the music's file can be loaded now: it is there, or every resource is in (a file
// missing then is missing for good, and its load reports it).
bool musicFileIn(Context& context);
// Whether the music is worth loading now: its file is in and the sound can be heard.
bool musicCanStart(Context& context);

// Loads the music and starts it now when its file is in; otherwise when it comes.
void startMusic(Context& context, float volume);

}  // namespace app
