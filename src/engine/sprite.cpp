/*
 * Works out which sheet frame to show from elapsed clock time, with no per-frame update: play(),
 * pause() and setSequence() only adjust the time bookkeeping, and frame() derives the answer
 * whenever it is asked. drawContent() then draws that frame's part of the sheet texture, or
 * nothing if the sheet, texture or frame is absent.
 */
#include "engine/sprite.h"

#include <algorithm>
#include <cmath>

#include "engine/clock.h"
#include "engine/draw_context.h"

namespace engine {

namespace {

const SpriteSequence kWholeSheet{"", 1, 1, {}, 1000, 0, false};

// Never returns an empty list, which frame() relies on when it divides by the size. Start 3 and
// count 4 give 3, 4, 5, 6.
std::vector<int> framesOf(const SpriteSequence& s) {
  if (!s.frames.empty()) return s.frames;
  std::vector<int> frames;
  for (int i = 0; i < std::max(1, s.count); ++i) frames.push_back(s.start + i);
  return frames;
}

}  // namespace

Sprite::Sprite(const Clock& clock, ImageSheetPtr sheet, std::vector<SpriteSequence> sequences,
               float width, float height)
    : OwnSize(width, height),
      clock_(clock),
      sheet_(std::move(sheet)),
      sequences_(std::move(sequences)) {
  if (sequences_.empty() && sheet_) {
    SpriteSequence all = kWholeSheet;
    all.count = std::max(1, sheet_->frameCount());
    sequences_.push_back(all);
  }
}

const SpriteSequence& Sprite::current() const {
  return sequences_.empty() ? kWholeSheet : sequences_[sequenceIndex_];
}

const std::string& Sprite::sequence() const { return current().name; }

// Time banked by earlier pauses plus the current run, so a paused sprite resumes where it stopped.
double Sprite::elapsed() const {
  return elapsedBefore_ + (playing_ ? clock_.millis() - startedAt_ : 0);
}

void Sprite::play() {
  // Restarting the clock while playing would drop the time since startedAt_.
  if (playing_) return;
  playing_ = true;
  startedAt_ = clock_.millis();
}

void Sprite::pause() {
  if (!playing_) return;
  elapsedBefore_ = elapsed();
  playing_ = false;
}

// An unknown name keeps the current sequence but still rewinds and stops it; among duplicates the
// last wins.
void Sprite::setSequence(const std::string& sequenceName) {
  for (size_t i = 0; i < sequences_.size(); ++i) {
    if (sequences_[i].name == sequenceName) sequenceIndex_ = i;
  }
  elapsedBefore_ = 0;
  startedAt_ = clock_.millis();
  playing_ = false;
}

int Sprite::frame() const {
  const SpriteSequence& s = current();
  const std::vector<int> frames = framesOf(s);
  const int n = static_cast<int>(frames.size());
  const double perFrame = std::max(1.0, s.time / n);
  long step = static_cast<long>(std::floor(elapsed() / perFrame));
  // A bounce doesn't repeat its end frames: four frames make a pass of 6 steps, with indexes 0, 1,
  // 2, 3, 2, 1.
  const long passLength = s.bounce && n > 1 ? 2L * n - 2 : n;
  // After the last loop the sprite holds the final step of a pass: the last frame, or index 1 for
  // a bounce of several frames.
  if (s.loopCount > 0 && step >= passLength * s.loopCount) step = passLength * s.loopCount - 1;
  long inPass = step % passLength;
  if (s.bounce && inPass >= n) inPass = passLength - inPass;
  return frames[static_cast<size_t>(inPass)];
}

void Sprite::drawContent(DrawContext& context, const Affine& toTarget, float opacity) const {
  if (!sheet_ || !sheet_->texture()) return;
  const ImageSheet::Frame* f = sheet_->frame(frame());
  if (!f) return;
  context.drawTexture(*sheet_->texture(), f->source, localBounds(), toTarget, Color{}, opacity,
                      blendMode);
}

}  // namespace engine
