// `lib_gdpr_notice`: the privacy consent notice the maker's consent server asks for.
//
// On the first menu visit of a run, and only while "gdpr_notice.json" is missing, the module
// asks the consent server whether this device needs a notice. The answer "e" (outside the EU)
// is remembered at once; a notice text puts a dark bar at the top of the screen with the text,
// a close button and a tap-through to the privacy policy behind the parental gate. Once a
// notice has been shown (and, when the server asks for it, reported as opened) the file is
// written and the device is never asked again. The banner is hidden while the bar shows.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/events.h"
#include "engine/http.h"
#include "engine/timers.h"
#include "ui/lib_object.h"

namespace app {
class Context;
}

namespace safety {

class ParentalGate;

// Cuts `text` at every occurrence of `separator` and appends the pieces (the one after the
// last separator included) to `list`, which it returns. An empty separator cuts nothing.
std::vector<std::string> my_split(std::string_view text, std::string_view separator,
                                  std::vector<std::string> list = {});

// What the consent server's answer asks for.
struct NoticeConfig {
  std::string text;   // lines separated by the two characters backslash and "n"
  double ttc = 0;     // auto-close after this many ms; 0: none
  double y = 0;       // offset from the visible top edge, points
  std::string pp;     // the privacy-policy address
  bool notify = false;  // tell the server when the notice opens and closes ("n" above 0)
};

// The most a notice text may hold. The bar is a short text at the top of the menu: its lines
// must fit the screen's height (30 lines make a 400-point bar), and each line becomes one
// picture of text, so neither their number nor their length may be whatever a server sends.
struct NoticeTextBound {
  static constexpr size_t kMaxLines = 30;
  static constexpr size_t kMaxLineCharacters = 400;
  static constexpr size_t kMaxCharacters = 4000;
};

struct ConsentAnswer {
  // TooLong: a notice text past NoticeTextBound, shown nowhere (and asked for again next run).
  enum class Kind { Undecodable, NoText, NotInEu, Notice, TooLong } kind = Kind::Undecodable;
  NoticeConfig notice;
};

// Reads the server's answer. Fields of the wrong type count as absent.
ConsentAnswer readConsentAnswer(std::string_view body, std::string_view defaultPrivacyPage);

// The bar's measures for a text of `lines` lines.
struct NoticeGeometry {
  static constexpr float kLineStep = 13;  // font size 10 + 3
  static constexpr float kPadding = 10;
  static constexpr float kMinHeight = 26;

  explicit NoticeGeometry(int lines);
  int lines;
  float height;      // lines x 13 + 10
  float textOffset;  // 10, or 10 + (26 - height) for a low bar
  // The centre y of line i (from 1) relative to the bar's middle.
  float lineY(int i) const;
};

class LibGdprNotice {
 public:
  static constexpr const char* kSeenFile = "gdpr_notice.json";
  static constexpr const char* kEndpoint = "get_gdpr_config.php";
  static constexpr const char* kCloseImage = "images/gdpr_notice/cancel.png";
  static constexpr float kCloseSize = 25;
  static constexpr float kCloseInset = 13;
  static constexpr float kFontSize = 10;
  static constexpr float kTextMargin = 30;
  static constexpr float kBackgroundAlpha = 0.6f;
  static constexpr double kFadeMs = 50;

  // Works out the request identity from the settings (logs "ERROR: NO APP NAME" when the
  // app has no name).
  LibGdprNotice(app::Context& context, ParentalGate& gate);
  ~LibGdprNotice();
  LibGdprNotice(const LibGdprNotice&) = delete;
  LibGdprNotice& operator=(const LibGdprNotice&) = delete;

  // The menu loads the module each time it is about to be entered; only the first load of a
  // run runs init().
  void load();
  void init();
  // Stops everything: the request, the notice (which shows the banner again) and the
  // per-frame handler. Answers arriving afterwards are ignored.
  void destroy();

  // The notice on screen, or null.
  std::shared_ptr<ui::LayeredObject> notice;

  bool active() const { return active_; }
  bool requestRunning() const { return request_ != 0; }
  // The configuration address, and its "open" and "close" forms.
  std::string configUrl() const;
  std::string openUrl() const { return configUrl() + "&action=open"; }
  std::string closeUrl() const { return configUrl() + "&action=close"; }

  // Puts up a notice for `config` (what an answer with a text does).
  void createNotice(const NoticeConfig& config);
  // Fades the notice out and destroys it.
  void closeNotice();

 private:
  void log(const std::string& message) const;
  void request();
  void answered(const engine::HttpResponse& response);
  void fadedIn(bool notify);
  void noticeDestroyed(bool notify);
  void backgroundTouched();
  void saveSeen() const;
  void buildLines(ui::LayeredObject& object, const std::vector<std::string>& lines, const NoticeGeometry& geometry);
  void removeFrameHandler();

  app::Context& context_;
  ParentalGate& gate_;
  std::string store_, app_, bid_;
  int fv_ = 0;
  bool loaded_ = false;
  bool active_ = false;
  bool closing_ = false;
  engine::HttpId request_ = 0;
  engine::HttpId openRequest_ = 0;
  engine::ListenerId frameHandler_ = 0;
};

}  // namespace safety
