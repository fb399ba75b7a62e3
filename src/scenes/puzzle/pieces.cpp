/*
 * Turns a BoardGeometry into display objects: the framed tiles, the window around them and the bar
 * of level buttons. Tiles and window share one technique, in which a single corner picture and a
 * single edge picture are placed, turned and stretched into a whole frame. Taps are only passed on
 * through the callbacks given at construction. Sizes are in the parent group's units, so
 * shownScale is needed to keep touch areas large enough on the canvas.
 */
#include "scenes/puzzle/pieces.h"

#include <algorithm>
#include <utility>

namespace scenes::puzzle {

namespace {

constexpr const char* kTileCorner = "tile_corner_1.png";
constexpr const char* kTileEdge = "tile_edge_1.png";
constexpr const char* kWindowCorner = "window_corner_1.png";
constexpr const char* kWindowEdge = "window_edge_1.png";
constexpr const char* kWindowMain = "window_main_1.png";

// One piece of a frame: each picture is drawn as the top-left corner or the top edge and is
// turned (and stretched along its length) into place.
struct Placement {
  // The piece's centre; a positive rotation turns it clockwise, so 90 takes the top-left corner
  // picture to the top right.
  float x;
  float y;
  float rotation;
  // Applies along the picture's own width, before the turn: on a side edge, turned by 90 degrees,
  // it stretches the piece down the screen.
  float xScale = 1;
  float yScale = 1;
};

std::shared_ptr<engine::Image> addPiece(engine::Graphics& graphics, engine::Group& parent, const char* file,
                                        float size, const Placement& at) {
  auto piece = graphics.newImage(&parent, file, size, size);
  piece->x = at.x;
  piece->y = at.y;
  piece->rotation = at.rotation;
  piece->xScale = at.xScale;
  piece->yScale = at.yScale;
  return piece;
}

}  // namespace

Tile buildTile(engine::Graphics& graphics, engine::Group& parent, const engine::ImageSheetPtr& sheet,
               int index, const BoardGeometry& geometry) {
  const float tw = geometry.tileWidth, th = geometry.tileHeight;
  const float in = Tile::kFramePiece / 2;  // pieces are centred half a piece in from the edge
  // The edges fill what two corners leave free. For a tile 110 points wide this is (110 - 40) / 20
  // = 3.5, so the edge is 70 points long and, centred at 55, runs from 20 to 90. A tile must be
  // more than 40 points each way, or the factor drops to zero or below.
  const float across = (tw - 2 * Tile::kFramePiece) / Tile::kFramePiece;
  const float down = (th - 2 * Tile::kFramePiece) / Tile::kFramePiece;

  Tile tile;
  tile.tile_index = index;
  tile.group = parent.add<engine::Group>();
  tile.picture = tile.group->add<engine::SheetImage>(sheet, index, tw, th);
  tile.picture->anchorX = 0;
  tile.picture->anchorY = 0;
  // Added after the picture, so the frame is drawn over it; a group of its own lets the frame be
  // changed without touching the picture.
  tile.borderGroup = tile.group->add<engine::Group>();
  for (const Placement& at : {Placement{in, in, 0}, Placement{in, th - in, -90}, Placement{tw - in, in, 90},
                              Placement{tw - in, th - in, 180}}) {
    addPiece(graphics, *tile.borderGroup, kTileCorner, Tile::kFramePiece, at);
  }
  for (const Placement& at : {Placement{tw / 2, in, 0, across}, Placement{tw / 2, th - in, 180, across},
                              Placement{in, th / 2, -90, down}, Placement{tw - in, th / 2, 90, down}}) {
    addPiece(graphics, *tile.borderGroup, kTileEdge, Tile::kFramePiece, at);
  }
  return tile;
}

// The pieces sit directly in the board's group, so each is removed by itself and the group stays.
// A second call finds nothing left to remove.
void Window::destroy() {
  for (const auto& piece : pieces) piece->removeSelf();
  pieces.clear();
  if (closeButton) closeButton->removeSelf();
  closeButton.reset();
}

Window buildWindow(engine::Engine& engine, engine::Group& board, const BoardGeometry& geometry,
                   std::function<void()> onClose, float shownScale) {
  engine::Graphics& graphics = engine.graphics();
  const float w = geometry.width, h = geometry.height;
  const float in = Window::kPiece / 2;
  // Centres of the right and bottom pieces. For a board 220 points wide, right is 220 + 40 + 20 =
  // 280, midX is 150 and across is 5.5, so the top edge runs from 40 to 260, exactly the board's
  // width.
  const float right = w + Window::kPiece + in, bottom = h + Window::kPiece + in;
  const float midX = Window::kPiece + w / 2, midY = Window::kPiece + h / 2;
  const float across = w / Window::kPiece, down = h / Window::kPiece;

  Window window;
  // The well behind the tiles first, so that it shows only in the empty slot.
  window.pieces.push_back(addPiece(graphics, board, kWindowMain, Window::kPiece, {midX, midY, 0, across, down}));
  for (const Placement& at : {Placement{in, in, 0}, Placement{in, bottom, -90}, Placement{right, in, 90},
                              Placement{right, bottom, 180}}) {
    window.pieces.push_back(addPiece(graphics, board, kWindowCorner, Window::kPiece, at));
  }
  for (const Placement& at : {Placement{midX, in, 0, across}, Placement{midX, bottom, 180, across},
                              Placement{in, midY, -90, down}, Placement{right, midY, 90, down}}) {
    window.pieces.push_back(addPiece(graphics, board, kWindowEdge, Window::kPiece, at));
  }

  ui::ButtonOptions close;
  close.defaultSrc = Window::kCloseNormal;
  close.overSrc = Window::kClosePressed;
  close.defaultX = close.overX = Window::kCloseSize;
  close.defaultY = close.overY = Window::kCloseSize;
  close.multiClick = true;
  close.x = right;
  close.y = in;
  close.onRelease = [onClose = std::move(onClose)](engine::TouchEvent&) {
    onClose();
    return true;
  };
  window.closeButton = ui::newButton(engine, std::move(close));
  // The picture shows 35 points wide. Its touch area grows to 44 points up and to the right,
  // out of the window, never further over the board's tiles than the picture itself lies.
  const float area = std::max(Window::kCloseSize, kLeastTouchPoints / shownScale);
  // Half the growth, used as the offset that holds the area's left and bottom sides on the
  // picture's. At a shownScale of 0.8 the area is 44 / 0.8 = 55, and it moves 5.5 right and 5.5
  // up.
  const float away = (area - Window::kCloseSize) / 2;
  window.closeButton->setTouchArea(area, area, {away, -away});
  board.insert(window.closeButton);
  return window;
}

LevelBar::LevelBar(engine::Engine& engine, engine::Group& content, const BoardGeometry& geometry, float top,
                   std::function<void(int level)> onLevel, float shownScale) {
  // Buttons, their centres and the bar's height all shrink by k, so the proportions hold: at the
  // design width, three buttons of 82 leave two gaps of 10.
  const float k = geometry.width / kDesignWidth;
  const float halfButton = kButtonWidth / 2;
  const std::array<float, kLevelCount> centres{halfButton * k, geometry.width / 2,
                                               geometry.width - halfButton * k};
  group_ = content.add<engine::Group>();
  // Button positions count from the bar's left end, so the group starts half a board left of the
  // content's origin.
  group_->x = -geometry.width / 2;
  group_->y = top;
  for (int i = 0; i < kLevelCount; ++i) {
    const Level& level = kLevels[static_cast<size_t>(i)];
    auto make = [&](const char* picture) {
      ui::ButtonOptions options;
      options.defaultSrc = picture;
      options.overSrc = level.pressed;
      options.defaultX = options.overX = kButtonWidth;
      options.defaultY = options.overY = kButtonHeight;
      options.multiClick = true;
      options.x = centres[static_cast<size_t>(i)];
      options.y = kButtonHeight / 2 * k;
      // Six buttons share the callback, so each keeps its own copy, along with its level number by
      // value.
      options.onRelease = [onLevel, number = i + 1](engine::TouchEvent&) {
        onLevel(number);
        return true;
      };
      auto button = ui::newButton(engine, std::move(options));
      button->xScale = button->yScale = k;
      // The picture shows about 52 x 29 points: its touch area grows to 44 points high (and
      // as wide, were it narrower), centred on it; the buttons lie far enough apart for that.
      const float least = kLeastTouchPoints / (k * shownScale);
      // The area is given in the button's unscaled units, hence the division by both scales. With
      // k = 0.8 and shownScale = 1, least is 55: the height grows from 46 to 55 and the width
      // stays 82.
      button->setTouchArea(std::max(kButtonWidth, least), std::max(kButtonHeight, least));
      group_->insert(button);
      return button;
    };
    normal_[static_cast<size_t>(i)] = make(level.normal);
    selected_[static_cast<size_t>(i)] = make(level.selected);
  }
}

// The constructor sets no visibility, so this must run once before the bar shows one button per
// level. A level outside 1 to 3 leaves all the normal buttons showing. Not to be called after
// destroy, which empties the pointers.
void LevelBar::select(int level) {
  for (int i = 0; i < kLevelCount; ++i) {
    const bool chosen = i + 1 == level;
    normal_[static_cast<size_t>(i)]->isVisible = !chosen;
    selected_[static_cast<size_t>(i)]->isVisible = chosen;
  }
}

void LevelBar::destroy() {
  for (auto* buttons : {&normal_, &selected_}) {
    for (auto& button : *buttons) {
      if (button) button->removeSelf();
      button.reset();
    }
  }
  if (group_) group_->removeSelf();
  group_.reset();
}

// Throws std::out_of_range for a level outside 1 to 3; level 0 wraps to a huge index and is caught
// too.
const ui::ButtonPtr& LevelBar::button(int level, bool selected) const {
  return (selected ? selected_ : normal_).at(static_cast<size_t>(level - 1));
}

// Seven shared pictures plus three for each of the three levels, 16 in all. A picture newly used
// by the builders has to be added here as well.
std::vector<std::string> piecePictures() {
  std::vector<std::string> files = {kWindowMain, kWindowCorner, kWindowEdge, kTileCorner, kTileEdge,
                                    Window::kCloseNormal, Window::kClosePressed};
  for (const Level& level : kLevels) files.insert(files.end(), {level.normal, level.selected, level.pressed});
  return files;
}

}  // namespace scenes::puzzle
