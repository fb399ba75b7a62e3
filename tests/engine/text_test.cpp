// Texts: single lines, blocks wrapped at a width with their alignment, line breaks, colour,
// and the same size in points at every screen density.
#include <gtest/gtest.h>

#include "draw_fixture.h"
#include "engine/text.h"

namespace engine_test {
namespace {

using engine::TextAlign;
using engine::TextOptions;

// Over 300 points wide on one line at size 14, which the wrapping test checks before relying on
// it.
const char* kLongText = "one two three four five six seven eight nine ten eleven twelve";

// Checks texts both by the size they report and by the pixels they light: addText() puts one on
// the stage and litColumns() measures it in a captured screen.
class DrawText : public DrawTest {
 protected:
  std::shared_ptr<engine::Text> addText(TextOptions options) {
    auto text = std::make_shared<engine::Text>(graphics(), std::move(options));
    stage().insert(text);
    return text;
  }

  // The canvas x range holding lit pixels on the rows y0..y1 (empty when none).
  engine::Bounds litColumns(float y0, float y1) {
    const engine::SurfacePtr shot = engine().captureScreen();
    engine::Bounds lit;
    // Screen pixels per canvas point: rows are multiplied by it to search the capture, and the
    // hits divided by it to return points. At scale 2, rows 80..120 are pixel rows 160..239.
    const float scale = engine().letterbox().scale;
    for (int y = static_cast<int>(y0 * scale); y < static_cast<int>(y1 * scale); ++y) {
      for (int x = 0; x < shot->w; ++x) {
        // Judges by red alone, so it finds white or red text on a dark stage, and faint glyph
        // edges do not count.
        if (surfacePixel(shot, x, y).r > 100) lit.add(engine::Point{x / scale, y / scale});
      }
    }
    return lit;
  }
};

TEST_F(DrawText, WrapsAtTheWidthAndKeepsItsLinesInside) {
  start();
  auto line = addText({kLongText, "", 14, 0, TextAlign::Left, {1, 1, 1, 1}});
  const float oneLineHeight = line->height();
  EXPECT_GT(line->width(), 300);
  line->removeSelf();

  auto block = addText({kLongText, "", 14, 100, TextAlign::Left, {1, 1, 1, 1}});
  // Places the block by its top left corner, so it spans x 50..150 and starts at y 100.
  block->anchorX = block->anchorY = 0;
  block->x = 50;
  block->y = 100;
  EXPECT_FLOAT_EQ(block->width(), 100);
  // More than 300 points of text cannot fit in three lines of 100, so there are at least four; the
  // 1 allows for rounding.
  EXPECT_GE(block->height(), 4 * oneLineHeight - 1);  // over 300 points of text in 100
  const engine::Bounds lit = litColumns(100, 100 + block->height());
  ASSERT_FALSE(lit.empty());
  EXPECT_GE(lit.xMin, 50);
  EXPECT_LE(lit.xMax, 150);
  EXPECT_GT(lit.xMax, 120);  // the lines do fill the width
}

TEST_F(DrawText, AlignmentPlacesLinesInsideTheBlock) {
  struct Case {
    TextAlign align;
    // The three ranges meet only at their ends, so a word with the wrong alignment falls outside
    // its own.
    float litFrom, litTo;  // where the short word's pixels must lie, canvas x
  };
  const Case cases[] = {
      {TextAlign::Left, 60, 110},
      {TextAlign::Center, 110, 210},
      {TextAlign::Right, 210, 260},
  };
  start();
  for (const Case& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.align));
    // Clears the text of the case before, whose pixels would otherwise be measured as well.
    stage().removeAll();
    auto text = addText({"Hi", "", 20, 200, c.align, {1, 1, 1, 1}});
    text->x = 160;  // block x 60..260
    text->y = 100;
    const engine::Bounds lit = litColumns(80, 120);
    ASSERT_FALSE(lit.empty());
    EXPECT_GE(lit.xMin, c.litFrom);
    EXPECT_LE(lit.xMax, c.litTo);
  }
}

TEST_F(DrawText, LineBreaksStartNewLines) {
  start();
  auto one = addText({"Ab", "", 14, 0, TextAlign::Left, {1, 1, 1, 1}});
  auto two = addText({"Ab\nCd", "", 14, 0, TextAlign::Left, {1, 1, 1, 1}});
  EXPECT_GE(two->height(), 2 * one->height() - 1);
  // Had "Cd" stayed on the first line, the width would be about double.
  EXPECT_LT(two->width(), one->width() * 1.5f);
}

TEST_F(DrawText, SizeInPointsIsTheSameAtEveryDensity) {
  float widths[2] = {0, 0};
  float heights[2] = {0, 0};
  for (int i = 0; i < 2; ++i) {
    // First one pixel to a point, then two; the sizes in points must agree within the small
    // tolerances below.
    start(320 * (i + 1), 480 * (i + 1));
    auto text = addText({"Frostella", "FredokaOne-Regular", 24, 0, TextAlign::Left, {1, 1, 1, 1}});
    widths[i] = text->width();
    heights[i] = text->height();
  }
  EXPECT_NEAR(widths[0], widths[1], 2);
  EXPECT_NEAR(heights[0], heights[1], 1);
}

TEST_F(DrawText, FillColourTintsTheGlyphsAndNewTextResizes) {
  start();
  auto text = addText({"MMMM", "", 30, 0, TextAlign::Left, {1, 0, 0, 1}});
  text->x = 160;
  text->y = 240;
  const float before = text->width();
  const engine::Bounds lit = litColumns(230, 250);
  ASSERT_FALSE(lit.empty());
  const engine::SurfacePtr shot = engine().captureScreen();
  int redPixels = 0, otherLit = 0;
  for (int x = 0; x < shot->w; ++x) {
    const Rgba p = surfacePixel(shot, x, 240);
    if (p.r > 200) ++redPixels;
    // Any green or blue would mean glyphs that were not fully tinted.
    if (p.g > 20 || p.b > 20) ++otherLit;
  }
  EXPECT_GT(redPixels, 5);
  EXPECT_EQ(otherLit, 0);
  text->setText("M");
  // One M of four is about a quarter of the width, well under half.
  EXPECT_LT(text->width(), before / 2);
  text->setText("");
  // An empty text is allowed: it has no width and lights no pixels.
  EXPECT_FLOAT_EQ(text->width(), 0);
  EXPECT_TRUE(litColumns(230, 250).empty());
}

}  // namespace
}  // namespace engine_test
