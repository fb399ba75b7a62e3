// An animated sprite: frames of an image sheet played as named sequences on the run's clock.
#pragma once

#include <string>
#include <vector>

#include "engine/image.h"

namespace engine {

class Clock;

struct SpriteSequence {
  std::string name;
  int start = 1;               // first frame of a consecutive run
  int count = 1;               // frames in the run
  std::vector<int> frames;     // or an explicit list of frames (wins over start/count)
  double time = 1000;          // ms for one pass over the frames
  int loopCount = 0;           // 0 loops forever
  bool bounce = false;         // forward then backward
};

class Sprite : public OwnSize<DisplayObject> {
 public:
  Sprite(const Clock& clock, ImageSheetPtr sheet, std::vector<SpriteSequence> sequences,
         float width, float height);

  void play();
  void pause();
  bool isPlaying() const { return playing_; }
  // Selects a sequence by name and rewinds to its first frame (stopped).
  void setSequence(const std::string& name);
  const std::string& sequence() const;
  // The frame of the sheet on screen now.
  int frame() const;


 protected:
  void drawContent(DrawContext& context, const Affine& toTarget, float opacity) const override;

 private:
  const SpriteSequence& current() const;
  double elapsed() const;

  const Clock& clock_;
  ImageSheetPtr sheet_;
  std::vector<SpriteSequence> sequences_;
  size_t sequenceIndex_ = 0;
  bool playing_ = false;
  double startedAt_ = 0;   // clock ms when the current run of playing began
  double elapsedBefore_ = 0;
};

}  // namespace engine
