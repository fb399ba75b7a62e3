// Text labels: where the alignment rule puts the text, what setText and setTextColor change,
// and the empty label made without bounds.
#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include "support/headless_engine.h"
#include "ui/ui.h"

namespace {

using test_support::HeadlessEngine;

// Expected positions are computed from the fields of this one box, so moving or resizing it
// changes no expectation as long as the text still fits.
constexpr ui::LabelBounds kBox{20, 100, 200, 40};

ui::LabelOptions labelIn(const std::string& align, const std::string& text = "Level 1") {
  ui::LabelOptions options;
  options.bounds = kBox;
  options.text = text;
  options.align = align;
  return options;
}

struct AlignCase {
  // Plain function pointers are enough because the lambdas in the table capture nothing; `kBox` is
  // a namespace constant and needs no capture.
  const char* align;
  // The expected centre x from the text's width.
  float (*centreX)(float textWidth);
};

void PrintTo(const AlignCase& c, std::ostream* out) { *out << c.align; }

class LabelAlignTest : public ::testing::TestWithParam<AlignCase> {
 protected:
  HeadlessEngine engine;
};

TEST_P(LabelAlignTest, PlacesTheTextCentreByTheRule) {
  const AlignCase& c = GetParam();
  auto label = ui::newLabel(engine->graphics(), labelIn(c.align));
  ASSERT_TRUE(label->text);
  const float width = label->text->width();
  const float height = label->text->height();
  // With a width of zero the left and right rules would collapse to the edges of the box and pass
  // without any text having been measured.
  ASSERT_GT(width, 0);
  EXPECT_FLOAT_EQ(label->text->x, c.centreX(width));
  // The vertical rule is the same for every alignment: the text hangs from the top edge of the box
  // and is not centred in its height.
  EXPECT_FLOAT_EQ(label->text->y, kBox.top + height / 2);
  // The text's box is centred on that point.
  EXPECT_FLOAT_EQ(label->text->anchorX, 0.5f);
  EXPECT_FLOAT_EQ(label->text->anchorY, 0.5f);
}

// "center" and "middle" are two spellings of one rule. The align strings also become the test
// names, so a new one must be unique and hold only letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Alignments, LabelAlignTest,
    ::testing::Values(AlignCase{"left", [](float w) { return kBox.left + w / 2; }},
                      AlignCase{"right", [](float w) { return kBox.left + kBox.width - w / 2; }},
                      AlignCase{"center", [](float) { return kBox.left + kBox.width / 2; }},
                      AlignCase{"middle", [](float) { return kBox.left + kBox.width / 2; }}),
    [](const auto& info) { return std::string(info.param.align); });

class LabelTest : public ::testing::Test {
 protected:
  HeadlessEngine engine;
};

TEST_F(LabelTest, RendersAtItsSizeWithTheDefaults) {
  ui::LabelOptions options;
  options.bounds = kBox;
  options.text = "Hi";
  auto label = ui::newLabel(engine->graphics(), options);
  EXPECT_FLOAT_EQ(label->text->options().fontSize, 20);
  EXPECT_FLOAT_EQ(label->text->xScale, 1);
  EXPECT_EQ(label->text->options().font, "native.systemFontBold");
  EXPECT_FLOAT_EQ(label->text->options().color.a, 1);
  // The default alignment centres.
  EXPECT_FLOAT_EQ(label->text->x, kBox.left + kBox.width / 2);
}

TEST_F(LabelTest, SetTextAlignsTheNewTextAgain) {
  auto label = ui::newLabel(engine->graphics(), labelIn("right", "1"));
  // Right alignment pins the right edge, so the centre of a wider text has to move left. Comparing
  // with this old x proves that setText placed the text anew.
  const float shortX = label->text->x;

  label->setText("1 000 000");
  EXPECT_EQ(label->text->text(), "1 000 000");
  EXPECT_FLOAT_EQ(label->text->x, kBox.left + kBox.width - label->text->width() / 2);
  EXPECT_LT(label->text->x, shortX);

  // An absent text means "keep the current one"; it does not clear the label.
  label->setText(std::nullopt);
  EXPECT_EQ(label->text->text(), "1 000 000");
}

TEST_F(LabelTest, SetTextColorCountsMissingComponentsAsFull) {
  auto label = ui::newLabel(engine->graphics(), labelIn("left"));
  // Components are given on a 0 to 255 scale: 51 / 255 = 0.2. The missing green and the omitted
  // alpha become 1, while an explicit 0 stays 0.
  label->setTextColor(51, std::nullopt, 0);
  const engine::Color color = label->text->options().color;
  EXPECT_FLOAT_EQ(color.r, 0.2f);
  EXPECT_FLOAT_EQ(color.g, 1);
  EXPECT_FLOAT_EQ(color.b, 0);
  EXPECT_FLOAT_EQ(color.a, 1);
}

TEST_F(LabelTest, WithoutBoundsItIsAnEmptyGroupWhoseMethodsDoNothing) {
  ui::LabelOptions options;
  // The text is given but the bounds stay unset, and that alone leaves `label->text` null. Both
  // setters must therefore cope with a null text.
  options.text = "lost";
  auto label = ui::newLabel(engine->graphics(), options);
  EXPECT_EQ(label->numChildren(), 0u);
  EXPECT_FALSE(label->text);
  label->setText("still nothing");
  label->setTextColor(0, 0, 0, 0);
  EXPECT_EQ(label->numChildren(), 0u);
}

}  // namespace
