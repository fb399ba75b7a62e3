/*
 * Shows modal alerts on the canvas, opens addresses and turns pictures into image files. An
 * alert's state is set by show() and drawn by build(); a button touch, answer(), cancel() or a
 * newer alert then leads to close(), which runs the callback. Alerts and addresses are also
 * reported as single lines through the shared PlatformLog. Pictures are encoded in memory first
 * and only then handed to StagedFile, so a failed encode never reaches the disk.
 */
#include "engine/native.h"

#include <SDL.h>
#include <SDL_image.h>

#include <algorithm>

#include "engine/clock.h"
#include "engine/graphics.h"
#include "engine/log.h"
#include "engine/platform/platform.h"
#include "engine/shapes.h"
#include "engine/staged_file.h"
#include "engine/text.h"

namespace engine {

namespace {

constexpr int kJpegQuality = 90;
constexpr float kPanelWidth = 272;
constexpr float kButtonHeight = 40;
constexpr float kPadding = 16;
constexpr float kButtonGap = 8;
constexpr float kLabelRoom = 8;  // at least this much of its button on each side of a label
const Color kInk{0.357f, 0.227f, 0.333f, 1};      // the game's plum
const Color kButton{0.620f, 0.847f, 1.0f, 1};     // sky
const Color kButtonPressed{0.353f, 0.682f, 0.910f, 1};

// A growing file in memory, for the picture encoders to write into.
struct MemoryFile {
  std::string bytes;
  // Where the next write goes; seek() keeps it between 0 and bytes.size(), so a write never leaves
  // a gap.
  size_t position = 0;

  // The encoder knows only the SDL_RWops, so encodePicture() puts the address of its MemoryFile in
  // data1, and that object must outlive the stream.
  static MemoryFile& of(SDL_RWops* rw) { return *static_cast<MemoryFile*>(rw->hidden.unknown.data1); }

  // Returns the new position, or -1 with the position unchanged when the target lies outside the
  // bytes written so far.
  Sint64 seek(Sint64 offset, int whence) {
    const Sint64 from = whence == RW_SEEK_SET ? 0 : whence == RW_SEEK_CUR ? static_cast<Sint64>(position)
                                                                          : static_cast<Sint64>(bytes.size());
    const Sint64 to = from + offset;
    if (to < 0 || to > static_cast<Sint64>(bytes.size())) return -1;
    position = static_cast<size_t>(to);
    return to;
  }
  // Overwrites in place and grows only past the end: with 10 bytes and the position at 8, writing
  // 4 gives 12 bytes and position 12. The result counts items, not bytes, as SDL2 expects of a
  // write.
  size_t write(const void* data, size_t size, size_t count) {
    const size_t length = size * count;
    if (position + length > bytes.size()) bytes.resize(position + length);
    bytes.replace(position, length, static_cast<const char*>(data), length);
    position += length;
    return count;
  }
};

std::string inQuotes(const std::string& text) { return "\"" + text + "\""; }

std::shared_ptr<Text> addText(Graphics& graphics, Group& parent, const std::string& text,
                              const std::string& font, float size, float width) {
  auto label = std::make_shared<Text>(
      graphics, TextOptions{text, font, size, width, TextAlign::Center, kInk});
  parent.insert(label);
  return label;
}

}  // namespace

// Addresses and alert texts may come from a server: escaped, each stays on its one line.
void PlatformLog::line(const std::string& text) const {
  // Flushed line by line, so that a line is already out if the program stops right after it.
  if (out_) *out_ << "PLATFORM: " << escapeControls(text) << '\n' << std::flush;
}

Alerts::Alerts(Graphics& graphics, const Clock& clock, const PlatformLog& platform)
    : graphics_(graphics), clock_(clock), platform_(platform) {}

int Alerts::show(const std::string& title, const std::string& message,
                 std::vector<std::string> buttons, Callback callback) {
  // The old alert is answered before any state of the new one is set, so its callback is not lost
  // when callback_ is replaced below.
  if (isOpen()) close(0);
  // These two lines leave one to three buttons; layOutButtons() divides by their number, so it
  // must not be zero.
  if (buttons.size() > kMaxButtons) buttons.resize(kMaxButtons);
  if (buttons.empty()) buttons.push_back("OK");
  // Ids count up from 1, which leaves 0 to mean that no alert is open and keeps an old id from
  // matching a newer alert.
  openId_ = nextId_++;
  title_ = title;
  message_ = message;
  buttons_ = std::move(buttons);
  callback_ = std::move(callback);
  openedAt_ = clock_.millis();
  // Forgets a touch armed on an earlier alert, so that its release cannot press a button of this
  // one.
  armedTouch_ = -1;
  armedButton_ = 0;
  std::string names;
  for (const auto& b : buttons_) names += (names.empty() ? "" : ", ") + inQuotes(b);
  platform_.line("alert " + inQuotes(title_) + " " + inQuotes(message_) + " buttons: " + names);
  build();
  return openId_;
}

void Alerts::build() {
  layer_->removeAll();
  // The shade takes every touch, so nothing below reacts while the alert is open.
  auto shade = layer_->add<Rect>(visible_.width(), visible_.height());
  shade->x = (visible_.xMin + visible_.xMax) / 2;
  shade->y = (visible_.yMin + visible_.yMax) / 2;
  shade->setFillColor(0, 0, 0, 0.45f);
  shade->swallowsTouches = true;

  auto panel = layer_->add<Group>();
  // The middle of a 320 by 480 area. The panel's children are placed around this point, from
  // -height / 2 to height / 2.
  panel->x = 160;
  panel->y = 240;
  // Opaque: the scene must not ghost through the panel.
  auto background = panel->add<Rect>(kPanelWidth, 10, 14);
  background->setFillColor(1, 1, 1, 1);
  background->stroke = kInk;
  background->strokeWidth = 2;

  const float textWidth = kPanelWidth - 2 * kPadding;
  auto titleText = addText(graphics_, *panel, title_, "native.systemFontBold", 17, textWidth);
  auto messageText = addText(graphics_, *panel, message_, "native.systemFont", 13, textWidth);
  std::vector<std::shared_ptr<Text>> labels;
  for (const std::string& name : buttons_) {
    labels.push_back(addText(graphics_, *panel, name, "native.systemFontBold", 15, 0));
  }
  const ButtonRows rows = layOutButtons(labels, textWidth);
  // With a title 20 high, a message 30 high and one row of buttons this is 16 + 20 + 8 + 30 + 16 +
  // 40 + 16 = 146. The steps of `top` below must add up the same way: -57, then -29, then 17 for
  // the buttons, which end at 57, one padding above the bottom edge at 73.
  const float height = kPadding + titleText->height() + 8 + messageText->height() + kPadding + rows.height +
                       kPadding;
  background->setSize(kPanelWidth, height);
  float top = -height / 2 + kPadding;
  titleText->anchorY = 0;
  titleText->y = top;
  top += titleText->height() + 8;
  messageText->anchorY = 0;
  messageText->y = top;
  top += messageText->height() + kPadding;
  for (size_t i = 0; i < labels.size(); ++i) addButton(*panel, labels[i], rows, i, top);
}

Alerts::ButtonRows Alerts::layOutButtons(const std::vector<std::shared_ptr<Text>>& labels, float width) {
  ButtonRows rows;
  const float count = static_cast<float>(labels.size());
  // For the panel's text width of 240, two buttons get (240 - 8) / 2 = 116 each, so a label may be
  // 100 wide before the buttons are stacked.
  rows.columnWidth = (width - kButtonGap * (count - 1)) / count;
  // Side by side while every label fits its column; else one button a row, the whole width.
  for (const auto& label : labels) rows.stacked |= label->width() + 2 * kLabelRoom > rows.columnWidth;
  if (labels.size() > 2) rows.stacked = true;
  if (rows.stacked) rows.columnWidth = width;
  // There is one gap fewer than there are buttons: three stacked ones take 3 * 48 - 8 = 136.
  rows.height = rows.stacked ? count * (kButtonHeight + kButtonGap) - kButtonGap : kButtonHeight;
  // A label too long even for a whole row is drawn smaller, never past its button.
  const float room = rows.columnWidth - 2 * kLabelRoom;
  for (const auto& label : labels) {
    // Both scales are equal, so the letters keep their proportions: in a room of 224, a label 280
    // wide is drawn at 0.8.
    if (label->width() > room) label->xScale = label->yScale = room / label->width();
  }
  return rows;
}

void Alerts::addButton(Group& panel, const std::shared_ptr<Text>& label, const ButtonRows& rows, size_t index,
                       float top) {
  auto button = panel.add<Group>();
  const float i = static_cast<float>(index);
  const float textWidth = kPanelWidth - 2 * kPadding;
  // Positions are centres, measured from the panel's middle: two columns of 116 lie at -62 and 62,
  // while stacked buttons share x = 0 and step down by 48.
  button->x = rows.stacked ? 0 : -textWidth / 2 + rows.columnWidth / 2 + i * (rows.columnWidth + kButtonGap);
  button->y = top + kButtonHeight / 2 + (rows.stacked ? i * (kButtonHeight + kButtonGap) : 0);
  auto face = button->add<Rect>(rows.columnWidth, kButtonHeight, 10);
  face->fill = kButton;
  face->stroke = kInk;
  face->strokeWidth = 1.5f;
  label->x = label->y = 0;
  button->insert(label);
  const int number = static_cast<int>(index) + 1;
  // The listener does not keep the face alive; an event that comes after the face is gone is
  // swallowed and changes nothing.
  std::weak_ptr<Rect> weakFace = face;
  button->addTouchListener([this, number, weakFace](TouchEvent& e) {
    auto f = weakFace.lock();
    if (!f) return true;
    // A touch that begins during the guard time is never armed, so holding it until the guard is
    // over does not help it press the button.
    if (e.phase == TouchPhase::Began && guardOver(e.time)) {
      armedTouch_ = e.id;
      armedButton_ = number;
    }
    const bool armed = armedTouch_ == e.id && armedButton_ == number;
    const bool inside = f->hits({e.x, e.y});
    // Sliding off the button removes the pressed look but leaves the touch armed, so sliding back
    // and letting go still presses it.
    f->fill = armed && inside && e.phase != TouchPhase::Ended ? kButtonPressed : kButton;
    // close() empties the layer this listener belongs to, so nothing captured may be used after
    // it.
    if (e.phase == TouchPhase::Ended && armed && inside) close(number);
    return true;
  });
}

// For an alert opened at 1000 ms, a touch at 1499 is refused and one at 1500 accepted.
bool Alerts::guardOver(double touchTime) const {
  constexpr double kSlack = 1e-6;  // virtual frames add up thirds of milliseconds
  return touchTime - openedAt_ + kSlack >= kTouchGuardMs;
}

void Alerts::close(int button) {
  if (!isOpen()) return;
  // The alert is fully closed and its callback moved out before the callback runs, so the callback
  // may itself call show(). No member is touched after it, since the members may by then describe
  // the new alert.
  openId_ = 0;
  layer_->removeAll();
  Callback callback = std::move(callback_);
  callback_ = nullptr;
  if (callback) callback(button);
}

void Alerts::cancel(int id) {
  if (id != 0 && id == openId_) close(0);
}

// Goes straight to close(), so the touch guard does not apply. buttons_ keeps its names after an
// alert closes, which is why isOpen() is checked too.
bool Alerts::answer(int button) {
  if (!isOpen() || button < 0 || button > static_cast<int>(buttons_.size())) return false;
  close(button);
  return true;
}

// alerts_ keeps a reference to platform_, so platform_ must stay declared before it in the class.
Native::Native(Graphics& graphics, const Clock& clock, DeviceInfo device, std::ostream* platformOut,
               bool openForReal, std::ostream* refusedOut)
    : device_(std::move(device)),
      platform_(platformOut),
      alerts_(graphics, clock, platform_),
      openForReal_(openForReal),
      refusedOut_(refusedOut) {}

bool Native::openURL(const std::string& url) {
  const bool allowed = url.starts_with("http://") || url.starts_with("https://") ||
                       url.starts_with("mailto:");
  platform_.line("openURL " + url);
  if (!allowed) {
    // Only when platform_ is silent, so that a refused address is not printed twice.
    if (!platform_.enabled() && refusedOut_) PlatformLog(refusedOut_).line("openURL " + url);
    const auto colon = url.find(':');
    // Without a colon, or with nothing before it, there is no scheme to name; "zune:search" is
    // reported as "zune:".
    if (colon != std::string::npos && colon > 0) {
      warn("this machine has no handler for \"" + url.substr(0, colon + 1) + "\" links, not opening " + url);
    } else {
      warn("refusing to open " + url);
    }
    return false;
  }
  // A run that does not really open addresses still reports success, so the caller takes the same
  // path as in a window.
  if (!openForReal_) return true;
  return platform::openLink(url);
}

void Native::offerFile(const std::filesystem::path& file) { platform::offerDownload(file); }

bool Native::namesJpeg(const std::filesystem::path& file) {
  // The extension includes its dot and is compared in lower case: "Photo.JPG" is a JPEG, and a
  // name without an extension means PNG.
  std::string extension = file.extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(), ::tolower);
  return extension == ".jpg" || extension == ".jpeg";
}

std::optional<std::string> Native::encodePicture(SDL_Surface* surface, bool jpeg) {
  if (!surface) return std::nullopt;
  // Encoded into memory: the encoders do not report a failed write to a file, so the file is
  // written, and every step of it checked, by StagedFile.
  MemoryFile file;
  SDL_RWops* memory = SDL_AllocRW();
  if (!memory) return std::nullopt;
  memory->hidden.unknown.data1 = &file;
  // SDL takes plain function pointers here, so the lambdas capture nothing and find their
  // MemoryFile through the stream.
  memory->size = [](SDL_RWops* rw) { return static_cast<Sint64>(MemoryFile::of(rw).bytes.size()); };
  memory->seek = [](SDL_RWops* rw, Sint64 offset, int whence) { return MemoryFile::of(rw).seek(offset, whence); };
  memory->read = [](SDL_RWops*, void*, size_t, size_t) -> size_t { return 0; };
  memory->write = [](SDL_RWops* rw, const void* data, size_t size, size_t count) {
    return MemoryFile::of(rw).write(data, size, count);
  };
  memory->close = [](SDL_RWops* rw) {
    SDL_FreeRW(rw);
    return 0;
  };
  // The argument 1 makes the encoder close the stream, which frees it through the close function
  // above; freeing it here as well would free it twice.
  const int status = jpeg ? IMG_SaveJPG_RW(surface, memory, 1, kJpegQuality) : IMG_SavePNG_RW(surface, memory, 1);
  if (status != 0 || file.bytes.empty()) return std::nullopt;
  return std::move(file.bytes);
}

bool Native::savePicture(SDL_Surface* surface, const std::filesystem::path& file) {
  const std::optional<std::string> bytes = encodePicture(surface, namesJpeg(file));
  if (!bytes) return false;
  std::error_code ignored;
  // A bare name such as "photo.png" has an empty parent path, so the current folder stands in for
  // it.
  const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : std::filesystem::path(".");
  std::filesystem::create_directories(folder, ignored);
  StagedFile staged(folder, *bytes, StagedFile::Durability::Plain);
  return staged.replace(file) == 0;
}

}  // namespace engine
