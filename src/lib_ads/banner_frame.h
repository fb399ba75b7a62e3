// The layer the manager's banners live in, above the scenes and below the sandbox's test ads,
// and the frame drawn behind the network banner at the first banner hook's edge.
#pragma once

#include <memory>

#include "engine/graphics.h"
#include "engine/group.h"
#include "engine/image.h"

namespace lib_ads {

class BannerFrame {
 public:
  explicit BannerFrame(engine::Graphics& graphics) : graphics_(graphics) {}
  ~BannerFrame();
  BannerFrame(const BannerFrame&) = delete;
  BannerFrame& operator=(const BannerFrame&) = delete;

  // The layer, made and put on `stage` below the sandbox's ads the first time it is asked for
  // (and again once something removed it).
  engine::Group& layer(engine::Group& stage);
  // Shows the frame at the top or bottom edge of the visible area, `offset` beyond it.
  void show(engine::Group& stage, bool bottom, double top, double bottomEdge, double offset);
  // Hides the frame; `remove` destroys it.
  void hide(bool remove);
  // The frame while it exists.
  const std::shared_ptr<engine::Image>& frame() const { return frame_; }

 private:
  engine::Graphics& graphics_;
  engine::GroupPtr layer_;
  std::shared_ptr<engine::Image> frame_;
};

}  // namespace lib_ads
