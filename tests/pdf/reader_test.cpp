// The tests' own tools, before they are trusted with a booklet: the scores
// that the maker writes say what they should to the reader, and the reader
// tells sides that are known.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "score_maker.h"
#include "test_folder.h"

namespace {

using scores::PageShape;
using scores::Rect;

double Middle(double a, double b) { return (a + b) / 2; }

// Each page of the score, read back: its size and turn as a viewer shows it,
// its number at the top and its foot marker below it, upright, the corner
// words in the corners of its visible box, and nothing of what lies outside
// its crop box.
TEST(ScoreMaker, EveryPageSaysWhichItIsAndWhichWayIsUp) {
  const PageShape a4;
  const PageShape letter = scores::Sized(scores::kLetterWidth, scores::kLetterHeight);
  const PageShape a5 = scores::Sized(scores::kA5Width, scores::kA5Height);
  const PageShape a3Landscape = scores::Sized(scores::kA3Height, scores::kA3Width);
  auto turned = [](PageShape page, int rotate) {
    page.rotate = rotate;
    return page;
  };
  auto cropped = [](PageShape page) {
    page.crop = Rect{40, 30, page.width - 20, page.height - 50};
    return page;
  };
  auto trimmed = [](PageShape page) {
    page.crop = Rect{10, 10, page.width - 10, page.height - 10};
    page.trim = Rect{30, 25, page.width - 35, page.height - 40};
    return page;
  };
  struct Case {
    const char* name;
    std::vector<PageShape> pages;
  };
  const Case cases[] = {
      {"A4", scores::Pages(3)},
      {"letter", scores::Pages(2, letter)},
      {"mixed sizes", {a4, letter, a5, a3Landscape}},
      {"turned", {turned(a4, 90), turned(a4, 180), turned(letter, 270), turned(a3Landscape, 90)}},
      {"cropped",
       {cropped(a4), cropped(turned(a4, 90)), cropped(turned(a5, 180)), cropped(turned(a4, 270))}},
      {"trimmed", {trimmed(a4), trimmed(turned(letter, 90)), trimmed(turned(a4, 270))}},
  };
  const std::filesystem::path folder = TestFolder();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::filesystem::path file = folder / (std::string(c.name) + ".pdf");
    scores::WriteScore(file, c.pages);
    std::vector<reader::TextPage> read = reader::ReadText(file);
    ASSERT_EQ(read.size(), c.pages.size());
    for (size_t i = 0; i < read.size(); ++i) {
      const PageShape& shape = c.pages[i];
      const reader::TextPage& page = read[i];
      const std::string n = std::to_string(i + 1);
      SCOPED_TRACE("page " + n);
      Rect shown = scores::ShownPage(shape);
      EXPECT_NEAR(page.width, shown.width(), 0.01);
      EXPECT_NEAR(page.height, shown.height(), 0.01);
      EXPECT_EQ(page.rotate, shape.rotate);
      EXPECT_NEAR(page.mediaBox[2], shape.width, 0.01);
      auto top = reader::FindWord(page, "N" + n);
      auto foot = reader::FindWord(page, "F" + n);
      ASSERT_TRUE(top && foot);
      EXPECT_LT(top->yMax, foot->yMin);
      EXPECT_NEAR(Middle(top->xMin, top->xMax), Middle(foot->xMin, foot->xMax), 1);
      // The corner words stand inside the visible box, a few points from
      // its corners.
      Rect box = scores::ShownVisibleBox(shape);
      EXPECT_NEAR(Middle(top->xMin, top->xMax), Middle(box.x0, box.x1), 1);
      struct Corner {
        const char* word;
        bool left;
        bool top;
      };
      for (Corner corner : {Corner{"TL", true, true}, Corner{"TR", false, true},
                            Corner{"BL", true, false}, Corner{"BR", false, false}}) {
        SCOPED_TRACE(corner.word);
        auto word = reader::FindWord(page, corner.word + n);
        ASSERT_TRUE(word);
        EXPECT_NEAR(corner.left ? word->xMin - box.x0 : box.x1 - word->xMax, 4, 0.5);
        EXPECT_NEAR(corner.top ? word->yMin - box.y0 : box.y1 - word->yMax, 4, 1);
      }
      EXPECT_FALSE(reader::FindWord(page, "X" + n)) << "text outside the crop box";
    }
  }
}

// Sides whose halves are known, upright, upside down, on their side or
// empty: the reader tells which page stands where, and what it cannot read.
TEST(PdfReader, TellsWhichPageStandsInEachHalfAndWhichWayUp) {
  using reader::Placed;
  using scores::HalfSpec;
  struct Case {
    HalfSpec left, right;
    Placed readLeft, readRight;
    const char* problem;  // the first one; "" for none
  };
  // clang-format off
  const Case cases[] = {
      // halves as written         read left      read right    problem
      {{1, 0},   {2, 0},           {1, false},   {2, false},    ""},
      {{8, 180}, {1, 180},         {8, true},    {1, true},     ""},
      {{0, 0},   {5, 0},           {0, false},   {5, false},    ""},
      {{7, 180}, {0, 0},           {7, true},    {0, false},    ""},
      {{0, 0},   {0, 0},           {0, false},   {0, false},    ""},
      {{3, 90},  {4, 0},           {0, false},   {4, false},    "page 3 stands on its side"},
      {{6, 0},   {6, 0},           {0, false},   {0, false},    "page 6 has 2 top and 2 foot words"},
  };
  // clang-format on
  std::vector<std::pair<HalfSpec, HalfSpec>> sides;
  for (const Case& c : cases) sides.emplace_back(c.left, c.right);
  const std::filesystem::path file = TestFolder() / "sides.pdf";
  scores::WriteSides(file, sides);
  std::vector<reader::TextPage> pages = reader::ReadText(file);
  ASSERT_EQ(pages.size(), std::size(cases));
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE("side " + std::to_string(i + 1));
    const Case& c = cases[i];
    EXPECT_NEAR(pages[i].width, scores::kA4Height, 0.01);
    EXPECT_NEAR(pages[i].height, scores::kA4Width, 0.01);
    reader::ReadSide side = reader::ReadAsSide(pages[i]);
    EXPECT_EQ(side.left, c.readLeft);
    EXPECT_EQ(side.right, c.readRight);
    EXPECT_EQ(side.problems.empty() ? "" : side.problems[0], c.problem);
  }
}

TEST(PdfReader, SaysSoWhenItCannotRead) {
  const std::filesystem::path folder = TestFolder();
  std::ofstream(folder / "notes.pdf") << "not a PDF\n";
  EXPECT_THROW(reader::ReadText(folder / "notes.pdf"), std::runtime_error);
  EXPECT_THROW(reader::ReadText(folder / "missing.pdf"), std::runtime_error);
}

}  // namespace
