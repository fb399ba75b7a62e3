// What differs between the platforms the engine runs on: the desktop (a window, or headless)
// and the browser. The build picks one implementation: the files of platform/desktop/, or those
// of platform/web/ for the browser (cmake/layers.cmake chooses). Nothing above the engine sees
// this header's choices; the engine asks here and stays the same on every platform.
#pragma once

#include <filesystem>
#include <functional>
#include <optional>
#include <string>

#include "engine/events.h"

namespace engine::platform {

// Runs `frame` until it returns false. The desktop loops here; the browser calls it from its
// animation frame and this call never returns to its caller (the page lives on instead): it
// gives the stack back to the page by unwinding it, destructors and all, so what `frame` uses
// must not be owned by any caller's stack.
void runFrames(const std::function<bool()>& frame);

// Whether the window's loop takes the start-up a step per turn (start_up_steps.h): in the
// browser, where the start-up in one go would be one long task of the page.
bool startsUpInTurns();

// Whether the loop's turns wait for the display's next frame (true) or come as soon as the
// page has handled what waits (false: start-up steps, which draw nothing). Only the browser's
// loop has turns of its own; the desktop's ignores this.
void paceTurnsByDisplay(bool paced);

// The first frame after the start-up is drawn: the browser's page takes its loading
// indicator away (Module.frostellaStarted). Nothing on the desktop.
void startUpFinished();

// The system event a window event stands for (SDL_WINDOWEVENT_* codes), or none.
std::optional<SystemEvent> systemEventOfWindow(int windowEvent);

// Opens an http, https or mailto address outside the app (already checked by the caller):
// the desktop's browser, or a new tab of the browser.
bool openLink(const std::string& url);

// Hands a finished picture file to the person: nothing on the desktop (it is in their pictures
// folder already); in the browser, a download of the file, which then leaves the page's memory.
void offerDownload(const std::filesystem::path& file);

// Renames `from` to `to` unless `to` exists: 0, EEXIST, or the errno of what failed. For file
// systems without hard links (the browser's has none).
int renameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to);

// Whether services that leave the app print their "PLATFORM: " line outside headless runs
// (the browser's console shows them; a desktop window does not).
bool reportsPlatformLinesInWindow();

// The window that shows a screen of this many device pixels: its size in the window system's
// units and the SDL_WINDOW_* flags it needs beside SDL_WINDOW_OPENGL. On the desktop a large
// device is shown smaller so that it fits; in the browser the canvas fills the page at the
// device's pixel ratio and follows the page's size.
struct WindowShape {
  int width = 0;
  int height = 0;
  unsigned flags = 0;
};
WindowShape windowFor(int screenWidth, int screenHeight);

// Whether the screen follows the window's size: in the browser a resize or a rotation of the
// page is a device of another size; a desktop window keeps the screen it was opened with.
bool screenFollowsWindow();

// Whether every resource is in. The desktop has them all from the start; the browser starts
// with the menu's files and fetches the rest while the menu shows. Asked while they are not
// in, the page shows its loading indicator with the download's progress until they are.
bool resourcesReady();
// The same without the indicator.
bool resourcesArrived();

// Whether what plays can be heard now. A browser plays a page's sound only once the person
// has touched, clicked or typed on it (its autoplay rule: a page often visited may be let play
// at once, a first visit never), and not while it is hidden; a desktop's device plays from
// its opening.
bool soundCanBeHeard();

}  // namespace engine::platform
