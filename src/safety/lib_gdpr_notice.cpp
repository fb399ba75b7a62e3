/*
 * Asks the consent server for a notice, sorts its JSON answer into one of the ConsentAnswer kinds,
 * and runs the resulting bar from fade-in to teardown. Control passes from load() through
 * request() to answered(), and for a text that may be shown on to createNotice(). The close square
 * and the auto-close timer lead to closeNotice(), whose fade ends in the object's destroy().
 * Teardown hangs on the object's `on_destroy` hook: noticeDestroyed() brings the banner back and
 * clears `notice`. The seen file is written only by saveSeen(), so a path that skips it leaves the
 * question open for the next run.
 */
#include "safety/lib_gdpr_notice.h"

#include <algorithm>

#include "app/context.h"
#include "app/log.h"
#include "app/maker_servers.h"
#include "app/record.h"
#include "engine/easing.h"
#include "engine/shapes.h"
#include "engine/text.h"
#include "engine/touch_area.h"
#include "safety/maker_pages.h"
#include "safety/parental_gate.h"

namespace safety {

namespace {

constexpr const char* kLogPrefix = "LIB_GDPR_NOTICE: ";
// The consent server answers with a short JSON object (where the player is, a few texts);
// an answer longer than this is refused unread rather than parsed on the event thread.
constexpr size_t kMaxAnswerBytes = 32 * 1024;
// These are two characters, not a line feed, so the JSON body has to escape the backslash; a plain
// \n escape decodes to a real line feed and splits nothing here.
constexpr const char* kLineBreak = "\\n";
constexpr const char* kNotInEu = "e";
constexpr const char* kNoAppName = "no_name";
constexpr const char* kBoldFont = "native.systemFontBold";

// `more_games_app_id`, else the part of `sku` after its last ".", else nothing.
std::optional<std::string> appName(const engine::Json& settings) {
  // A value that is not a string falls through to `sku`, just like a missing one.
  if (auto found = settings.find("more_games_app_id"); found != settings.end() && found->is_string()) {
    return found->get<std::string>();
  }
  if (auto found = settings.find("sku"); found != settings.end() && found->is_string()) {
    const auto sku = found->get<std::string>();
    const auto dot = sku.rfind('.');
    // "com.maker.game" gives "game", and a sku without a dot is used whole. One ending in a dot
    // gives an empty name, which still counts as found.
    return dot == std::string::npos ? sku : sku.substr(dot + 1);
  }
  return std::nullopt;
}

// Counted in one pass, before any line is cut out of the text.
bool withinBound(std::string_view text) {
  // Sizes are in bytes, so a character that takes several bytes in UTF-8 uses up more than one of
  // the limit.
  if (text.size() > NoticeTextBound::kMaxCharacters) return false;
  size_t lines = 1, from = 0;
  for (size_t at = text.find(kLineBreak); at != std::string_view::npos; at = text.find(kLineBreak, from)) {
    // `lines` starts at 1 because a text without breaks is one line. With 29 breaks it reaches 30
    // and passes; the 30th break makes it 31 and the text is refused.
    if (at - from > NoticeTextBound::kMaxLineCharacters || ++lines > NoticeTextBound::kMaxLines) return false;
    from = at + std::string_view(kLineBreak).size();
  }
  // The last line has no break after it, so the loop never measures it.
  return text.size() - from <= NoticeTextBound::kMaxLineCharacters;
}

}  // namespace

std::vector<std::string> my_split(std::string_view text, std::string_view separator, std::vector<std::string> list) {
  // Searching for an empty separator would match at `from` each time without moving on, and the
  // loop below would never end.
  if (separator.empty()) {
    list.emplace_back(text);
    return list;
  }
  size_t from = 0;
  for (size_t at = text.find(separator); at != std::string_view::npos; at = text.find(separator, from)) {
    list.emplace_back(text.substr(from, at - from));
    from = at + separator.size();
  }
  // Runs even when nothing is left, so "a" followed by a separator gives "a" and "", and an empty
  // text gives one empty piece. The result therefore has at least one line.
  list.emplace_back(text.substr(from));
  return list;
}

ConsentAnswer readConsentAnswer(std::string_view body, std::string_view defaultPrivacyPage) {
  ConsentAnswer answer;
  const auto document = engine::parseJson(body);
  // The answer still has its default kind here, Undecodable.
  if (!document) return answer;
  const std::string text = app::textOr(*document, "t", "");
  // textOr() yields "" both for a missing text and for an empty one, so the field itself is
  // tested: a present but empty string goes on as a notice.
  if (!app::has(*document, "t") || !(*document)["t"].is_string()) {
    answer.kind = ConsentAnswer::Kind::NoText;
    return answer;
  }
  // The whole text must equal the marker; a longer text that merely starts with it is a notice.
  if (text == kNotInEu) {
    answer.kind = ConsentAnswer::Kind::NotInEu;
    return answer;
  }
  if (!withinBound(text)) {
    answer.kind = ConsentAnswer::Kind::TooLong;
    return answer;
  }
  answer.kind = ConsentAnswer::Kind::Notice;
  answer.notice.text = text;
  // A negative time becomes 0, which createNotice() takes as no auto-close.
  answer.notice.ttc = std::max(0.0, app::numberOr(*document, "ttc", 0));
  answer.notice.y = app::numberOr(*document, "y", 0);
  answer.notice.pp = app::textOr(*document, "pp", defaultPrivacyPage);
  answer.notice.notify = app::numberOr(*document, "n", 0) > 0;
  return answer;
}

// `textOffset` reads `height`, so the members must stay declared in this order. One line gives a
// height of 23, below the minimum of 26, and an offset of 10 + 3 = 13; two lines give 36 and 10.
NoticeGeometry::NoticeGeometry(int lineCount)
    : lines(lineCount),
      height(static_cast<float>(lineCount) * kLineStep + kPadding),
      textOffset(height < kMinHeight ? kPadding + (kMinHeight - height) : kPadding) {}

// A single line lands at 6.5 - 6.5 = 0, the exact middle. Two lines land at 5 - 13 = -8 and 5 + 0
// = 5, one step of 13 apart.
float NoticeGeometry::lineY(int i) const {
  return textOffset / 2 + (static_cast<float>(i - 1) - static_cast<float>(lines) / 2) * kLineStep;
}

LibGdprNotice::LibGdprNotice(app::Context& context, ParentalGate& gate) : context_(context), gate_(gate) {
  const engine::Json& settings = context_.zobrik_settings;
  store_ = app::textOr(settings, "targetPlatform", "");
  if (auto name = appName(settings)) {
    app_ = *name;
  } else {
    app_ = kNoAppName;
    log("ERROR: NO APP NAME");
  }
  bid_ = context_.engine.native().device().bundleId;
  fv_ = app::isTrue(settings, "showAds") ? 0 : 1;
}

// The requests' callbacks hold `this`, so both are cancelled first. Clearing `on_destroy` keeps
// noticeDestroyed() from running, so this teardown neither shows the banner nor sends the close
// report, unlike destroy().
LibGdprNotice::~LibGdprNotice() {
  context_.engine.http().cancel(request_);
  context_.engine.http().cancel(openRequest_);
  removeFrameHandler();
  if (notice) {
    notice->on_destroy = nullptr;
    notice->destroy();
  }
}

void LibGdprNotice::log(const std::string& message) const {
  if (context_.debug()) context_.log.plain(kLogPrefix + message);
}

// The query already has its "?" and first fields, which is why openUrl() and closeUrl() can simply
// append "&action=".
std::string LibGdprNotice::configUrl() const {
  return app::makerUrl(context_.zobrik_settings, app::MakerServer::Consent, kEndpoint) + "?store=" +
         engine::queryValue(store_) + "&app=" + engine::queryValue(app_) + "&bid=" + engine::queryValue(bid_) +
         "&fv=" + std::to_string(fv_);
}

void LibGdprNotice::load() {
  // Nothing resets this flag, destroy() included, so a module that was stopped is not started
  // again by a later load().
  if (loaded_) return;
  loaded_ = true;
  init();
}

void LibGdprNotice::init() {
  active_ = true;
  if (!context_.utils.fileExists(kSeenFile)) request();
  // Leaving the menu ends the module: the menu calls destroy() when it is about to exit,
  // since the scenes offer no listener of their own.
}

void LibGdprNotice::request() {
  engine::Http& http = context_.engine.http();
  http.cancel(request_);
  request_ = http.get({.url = configUrl(), .maxBodyBytes = kMaxAnswerBytes}, [this](const engine::HttpResponse& response) { answered(response); });
}

void LibGdprNotice::answered(const engine::HttpResponse& response) {
  // Cleared before any early return, so requestRunning() is false whichever way the answer turns
  // out.
  request_ = 0;
  if (!active_) {
    log("Not initialized on callback");
    return;
  }
  // Nothing is saved on a failure, so the next run asks again.
  if (!response.ok || response.status < 200 || response.status >= 300) {
    log("data download error!");
    return;
  }
  log("data: " + app::bodyText(response.body));
  const ConsentAnswer answer = readConsentAnswer(response.body, makerPage(context_.zobrik_settings, kPrivacyPolicyPage));
  switch (answer.kind) {
    case ConsentAnswer::Kind::Undecodable:
    case ConsentAnswer::Kind::NoText:
      return;
    case ConsentAnswer::Kind::TooLong:
      log("notice text too long, not shown");
      return;
    case ConsentAnswer::Kind::NotInEu:
      log("Not in EU");
      saveSeen();
      return;
    // The file is not written yet: fadedIn() does that once the bar is fully visible.
    case ConsentAnswer::Kind::Notice:
      createNotice(answer.notice);
      return;
  }
}

void LibGdprNotice::saveSeen() const {
  log("Save localy");
  // init() tests only whether the file exists, not what it holds.
  context_.utils.saveTable(engine::Json{{"seen", true}}, kSeenFile);
}

void LibGdprNotice::removeFrameHandler() {
  if (frameHandler_) context_.engine.events().removeListener(frameHandler_);
  // Zeroing the handle lets the several teardown paths call this in any order; a second call finds
  // nothing to remove.
  frameHandler_ = 0;
}

void LibGdprNotice::createNotice(const NoticeConfig& config) {
  // The old notice goes before the banner is hidden, because its teardown shows the banner again.
  if (notice) notice->destroy();
  // A previous close left this set, and the new bar's touch handlers would ignore every touch.
  closing_ = false;
  context_.lib_ads->hide_banner();
  removeFrameHandler();
  // Objects put on the stage later would otherwise cover the bar.
  frameHandler_ = context_.engine.events().addFrameListener([this](const engine::FrameEvent&) {
    if (notice) notice->view()->toFront();
  });

  const app::VisibleArea& visible = context_.metrics.visible;
  const auto lines = my_split(config.text, kLineBreak);
  const NoticeGeometry geometry(static_cast<int>(lines.size()));
  auto object = ui::lib_object::new_object(context_);
  // backgroundTouched() reads the address back from here.
  object->data["pp"] = config.pp;
  notice = object;
  const engine::GroupPtr& view = object->view();
  view->x = 160;
  // The group's origin is the bar's middle, so adding half the height puts the bar's top edge
  // `config.y` below the visible top.
  view->y = static_cast<float>(visible.top + config.y + geometry.height / 2);
  context_.engine.stage().insert(view);

  auto background = std::make_shared<engine::Rect>(static_cast<float>(visible.width()), geometry.height);
  background->setFillColor(0, 0, 0, kBackgroundAlpha);
  background->addTouchListener([this](engine::TouchEvent& event) {
    if (event.phase == engine::TouchPhase::Ended && !closing_) backgroundTouched();
    return true;
  });
  view->insert(background);
  object->add_item("background", background);

  ui::ImageDefinition close;
  close.image = kCloseImage;
  close.width = close.height = kCloseSize;
  close.x = static_cast<float>(visible.width() / 2 - kCloseInset);
  // The 25-point picture centred 13 points in leaves a gap of half a point to the edge.
  close.y = -geometry.height / 2 + kCloseInset;
  object->add_item("close", object->add_image(close, view).image);
  // The picture is small for a finger: a square of kMinTouchSize in the bar's top-right corner
  // takes the touch, above the bar's own area (and below a bar lower than itself), so that a
  // near miss closes the notice rather than asking to open the policy page.
  const float right = static_cast<float>(visible.width() / 2);
  const float top = -geometry.height / 2;
  auto closeArea = engine::addTouchArea(
      *view, {right - engine::kMinTouchSize, top, right, top + engine::kMinTouchSize});
  closeArea->addTouchListener([this](engine::TouchEvent& event) {
    // Acts on the press. closing_ is then set before the finger lifts, so a release that slid onto
    // the bar does not ask for the policy page.
    if (event.phase == engine::TouchPhase::Began && !closing_) closeNotice();
    return true;
  });
  object->add_item("close_area", closeArea);
  buildLines(*object, lines, geometry);

  // Copied because `config` may be gone by the time the callbacks run; in answered() it belongs to
  // a local.
  const bool notify = config.notify;
  object->on_destroy = [this, notify](ui::LayeredObject&) { noticeDestroyed(notify); };
  view->alpha = 0;
  object->transition = context_.engine.transitions().to(
      view, {.alpha = 1.0f}, {.time = kFadeMs, .easing = engine::easingByName("inSine"),
                              .onComplete = [this, notify] { fadedIn(notify); }});
  if (config.ttc > 0) {
    // Counts from creation, not from the end of the fade-in. The handle is zeroed first since this
    // timer has already fired.
    object->timer = context_.engine.timers().performWithDelay(config.ttc, [this](const engine::TimerEvent&) {
      if (notice) notice->timer = 0;
      closeNotice();
    });
  }
}

void LibGdprNotice::buildLines(ui::LayeredObject& object, const std::vector<std::string>& lines,
                               const NoticeGeometry& geometry) {
  std::vector<std::shared_ptr<engine::Text>> texts;
  float widest = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    auto text = std::make_shared<engine::Text>(
        context_.engine.graphics(),
        engine::TextOptions{lines[i], kBoldFont, kFontSize, 0, engine::TextAlign::Center, {1, 1, 1, 1}});
    text->y = geometry.lineY(static_cast<int>(i) + 1);
    widest = std::max(widest, text->width());
    object.view()->insert(text);
    object.add_item("line_" + std::to_string(i + 1), text);
    texts.push_back(text);
  }
  const auto room = static_cast<float>(context_.metrics.visible.width() - kTextMargin);
  // All lines share the widest one's factor, so they keep the same size: with room for 290 and a
  // widest line of 580 each is halved. Text that fits is never enlarged, and the line spacing
  // stays as computed.
  if (widest > room) {
    for (auto& text : texts) text->xScale = text->yScale = room / widest;
  }
}

void LibGdprNotice::fadedIn(bool notify) {
  if (notice) notice->transition = 0;
  // Without reporting, being shown is enough. Otherwise the file waits for the open report to
  // succeed, and a failed report means the notice comes again next run.
  if (!notify) {
    saveSeen();
    return;
  }
  const std::string url = openUrl();
  log("OPEN: " + url);
  engine::Http& http = context_.engine.http();
  http.cancel(openRequest_);
  openRequest_ = http.get({.url = url, .maxBodyBytes = kMaxAnswerBytes}, [this](const engine::HttpResponse& response) {
    openRequest_ = 0;
    if (response.ok) saveSeen();
  });
}

void LibGdprNotice::closeNotice() {
  if (!notice) return;
  closing_ = true;
  // A fade-in still running would drive the same alpha as the fade-out.
  notice->cancel_transition();
  auto object = notice;
  // The completion keeps its own reference, so the object lives until the fade ends whatever
  // happens to `notice`.
  object->transition = context_.engine.transitions().to(
      object->view(), {.alpha = 0.0f},
      {.time = kFadeMs, .easing = engine::easingByName("outSine"), .onComplete = [object] { object->destroy(); }});
}

void LibGdprNotice::noticeDestroyed(bool notify) {
  removeFrameHandler();
  context_.lib_ads->show_banner();
  if (notify) {
    const std::string url = closeUrl();
    log("CLOSE: " + url);
    // The handle is not kept and the callback holds nothing, so this report can finish after the
    // module is gone.
    context_.engine.http().get({.url = url, .maxBodyBytes = kMaxAnswerBytes}, [](const engine::HttpResponse&) {});
  }
  notice.reset();
}

void LibGdprNotice::backgroundTouched() {
  // Copied now, as the notice may close itself while the gate or the confirmation is still open.
  const std::string address = notice ? app::textOr(notice->data, "pp", "") : "";
  gate_.show_dialog({[this, address] {
                       context_.engine.native().alerts().show(
                           "Confirm", "Would you like to visit our Privacy Policy webpage?", {"No", "Yes"},
                           [this, address](int button) {
                             // Buttons count from 1, so 2 is "Yes"; any other result opens
                             // nothing.
                             if (button == 2) context_.engine.native().openURL(address);
                           });
                     },
                     nullptr});
}

void LibGdprNotice::destroy() {
  active_ = false;
  context_.engine.http().cancel(request_);
  request_ = 0;
  // `on_destroy` is still attached here, so the banner returns and a notice with reporting sends
  // its close report.
  if (notice) notice->destroy();
  removeFrameHandler();
}

}  // namespace safety
