// Where each page lands on its sheet, measured. For each booklet PDF, the
// layout says where every page's visible box must stand: in its half of
// the side (less half the gutter and the creep at the fold), scaled to fit
// or at its own size, centred, and moved toward the fold by its sheet's
// share of the creep; on a turned back, the whole side half a turn about
// its centre. The words at the top, the foot and the corners of each score
// page, read by pdftotext in the score and in the booklet, must land there
// within half a point.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "score_maker.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;
using scores::kMillimetre;
using scores::PageShape;
using scores::Rect;

constexpr double kTolerance = 0.5;  // points

struct LayoutCase {
  const char* name;
  std::function<std::vector<PageShape>()> pages;  // none: the piece engraved by LilyPond
  std::vector<std::string> options;
  double sheetWidth;  // the sheet that the options name, landscape, in points
  double sheetHeight;
  double gutterMm = 0;
  double creepMm = 0;
  int signature = 0;
  bool ownSize = false;
  bool otherEdge = false;
};

void PrintTo(const LayoutCase& c, std::ostream* out) { *out << c.name; }

// Where page `number` of a score of `pages` pages lies in its booklet: the
// depth of its sheet (0 the outermost) and the sheets of that booklet.
struct Depth {
  int sheet;
  int sheets;
};

Depth DepthOf(int number, int pages, int signature) {
  int each = signature > 0 ? 4 * signature : 4 * ((pages + 3) / 4);
  int first = (number - 1) / each * each + 1;
  int sheets = (std::min(each, pages - first + 1) + 3) / 4;
  int position = number - first + 1;
  int fromEnd = 4 * sheets + 1 - position;
  return {(std::min(position, fromEnd) - 1) / 2, sheets};
}

// The box, on the side as pdftotext measures it (y down), where a box of
// the score's page lands: `box` and `visible` (the page's visible box) as
// pdftotext measures them in the score.
Rect Landed(const LayoutCase& c, const Rect& visible, const Rect& box, bool right, Depth depth,
            bool turned) {
  const double width = c.sheetWidth;
  const double height = c.sheetHeight;
  const double gutter = c.gutterMm * kMillimetre;
  const double creep = c.creepMm * kMillimetre;
  const double region = width / 2 - gutter / 2 - creep;
  const double scale =
      c.ownSize ? 1 : std::min(region / visible.width(), height / visible.height());
  const double shift = depth.sheets > 1 ? creep * depth.sheet / (depth.sheets - 1) : 0;
  const double centred = (region - scale * visible.width()) / 2;
  const double left = right ? width / 2 + gutter / 2 + creep + centred - shift : centred + shift;
  const double top = (height - scale * visible.height()) / 2;
  Rect landed{left + scale * (box.x0 - visible.x0), top + scale * (box.y0 - visible.y0),
              left + scale * (box.x1 - visible.x0), top + scale * (box.y1 - visible.y0)};
  if (!turned) return landed;
  return {width - landed.x1, height - landed.y1, width - landed.x0, height - landed.y0};
}

// The words that mark page `number`: its top and foot, and its corners.
bool Marks(const std::string& text, int number) {
  const std::string n = std::to_string(number);
  for (const char* mark : {"N", "F", "TL", "TR", "BL", "BR"}) {
    if (text == mark + n) return true;
  }
  return false;
}

class Layout : public testing::TestWithParam<LayoutCase> {};

TEST_P(Layout, EveryPageLandsWhereTheLayoutPutsIt) {
  const LayoutCase& c = GetParam();
  const fs::path folder = TestFolder();
  fs::path score = folder / "score.pdf";
  std::vector<PageShape> specs;
  if (c.pages) {
    specs = c.pages();
    scores::WriteScore(score, specs);
  } else {
    score = scores::EngravedScore(BOOKLET_TEST_WORK_DIR);
  }
  const std::vector<reader::TextPage> input = reader::ReadText(score);
  const int pages = static_cast<int>(input.size());
  // The engraved pages have no crop or trim box: all of each shows.
  for (int i = static_cast<int>(specs.size()); i < pages; ++i) {
    specs.push_back(scores::Sized(input[i].mediaBox[2], input[i].mediaBox[3]));
  }

  const fs::path out = folder / "booklet.pdf";
  std::vector<std::string> args = {"pdf", score.string(), "-o", out.string()};
  args.insert(args.end(), c.options.begin(), c.options.end());
  BookletRun run = RunBookletCommand(args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(QpdfCheck(out), "");

  std::vector<bool> seen(static_cast<size_t>(pages) + 1, false);
  int measured = 0;
  std::vector<std::vector<Rect>> pagesOnSide;  // where each side's pages landed
  const std::vector<reader::TextPage> sides = reader::ReadText(out);
  for (size_t i = 0; i < sides.size(); ++i) {
    const reader::TextPage& side = sides[i];
    SCOPED_TRACE("side " + std::to_string(i + 1));
    EXPECT_NEAR(side.width, c.sheetWidth, 0.01);
    EXPECT_NEAR(side.height, c.sheetHeight, 0.01);
    reader::ReadSide read = reader::ReadAsSide(side);
    EXPECT_EQ(read.problems, std::vector<std::string>{});
    pagesOnSide.emplace_back();
    for (bool onTheRight : {false, true}) {
      const reader::Placed& placed = onTheRight ? read.right : read.left;
      if (placed.number == 0) continue;
      const int number = placed.number;
      SCOPED_TRACE("page " + std::to_string(number));
      ASSERT_TRUE(number <= pages && !seen[number]);
      seen[number] = true;
      EXPECT_EQ(placed.upsideDown, c.otherEdge && (read.left.upsideDown || read.right.upsideDown));
      // On a turned side, the page standing on the right is the left one.
      const bool right = onTheRight != placed.upsideDown;
      const Depth depth = DepthOf(number, pages, c.signature);
      const Rect visible = scores::ShownVisibleBox(specs[number - 1]);
      pagesOnSide.back().push_back(Landed(c, visible, visible, right, depth, placed.upsideDown));
      for (const reader::Word& word : input[number - 1].words) {
        if (!Marks(word.text, number)) continue;
        SCOPED_TRACE(word.text);
        Rect box{word.xMin, word.yMin, word.xMax, word.yMax};
        Rect expected = Landed(c, visible, box, right, depth, placed.upsideDown);
        std::optional<reader::Word> landed = reader::FindWord(side, word.text);
        ASSERT_TRUE(landed);
        EXPECT_NEAR(landed->xMin, expected.x0, kTolerance);
        EXPECT_NEAR(landed->yMin, expected.y0, kTolerance);
        EXPECT_NEAR(landed->xMax, expected.x1, kTolerance);
        EXPECT_NEAR(landed->yMax, expected.y1, kTolerance);
        ++measured;
      }
    }
  }
  // A single pass prints every page; a pass of one side, about half.
  const int shown = static_cast<int>(std::count(seen.begin() + 1, seen.end(), true));
  bool onePass = std::find(c.options.begin(), c.options.end(), "--pass") != c.options.end();
  EXPECT_EQ(shown, onePass ? shown : pages) << "pages missing";
  EXPECT_GE(shown, pages / 2 - 1);
  EXPECT_GE(measured, 2 * shown);

  // Drawn, each side shows its pages inside their boxes and nothing
  // outside them: not what lies outside a page's crop box, which pdftotext
  // still finds in the booklet, nor anything else.
  const std::vector<reader::Picture> drawn = reader::Draw(out, folder);
  ASSERT_EQ(drawn.size(), pagesOnSide.size());
  for (size_t i = 0; i < drawn.size(); ++i) {
    SCOPED_TRACE("side " + std::to_string(i + 1) + " drawn");
    const reader::Picture& picture = drawn[i];
    std::vector<int> inked(pagesOnSide[i].size(), 0);
    int outside = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if (picture.at(x, y) >= 200) continue;
        // A pixel is a point: one that touches a box is in it.
        auto in = [&](const Rect& box) {
          return x + 1 >= box.x0 - 1 && x <= box.x1 + 1 && y + 1 >= box.y0 - 1 && y <= box.y1 + 1;
        };
        auto box = std::find_if(pagesOnSide[i].begin(), pagesOnSide[i].end(), in);
        if (box == pagesOnSide[i].end()) {
          ++outside;
        } else {
          ++inked[box - pagesOnSide[i].begin()];
        }
      }
    }
    EXPECT_EQ(outside, 0) << "dark pixels outside the pages";
    for (int count : inked) EXPECT_GT(count, 0) << "a page drawn empty";
  }
}

constexpr double kA4Long = scores::kA4Height;
constexpr double kA4Short = scores::kA4Width;

const LayoutCase kLayouts[] = {
    {"gutter_and_creep_in_signatures",
     [] { return scores::A4Pages(45); },
     {"--gutter", "10", "--creep", "3", "--signature", "4"},
     kA4Long,
     kA4Short,
     10,
     3,
     4},
    {"A4_at_its_own_size_on_A3",
     [] { return scores::A4Pages(8); },
     {"--scale", "1", "--paper", "a3"},
     scores::kA3Height,
     scores::kA3Width,
     0,
     0,
     0,
     true},
    {"A5_at_its_own_size_on_tabloid_with_gutter_and_creep",
     [] { return scores::Pages(10, scores::Sized(scores::kA5Width, scores::kA5Height)); },
     {"--scale", "1", "--paper", "tabloid", "--gutter", "12", "--creep", "2"},
     17 * 72,
     11 * 72,
     12,
     2,
     0,
     true},
    {"mixed_sizes_on_letter_backs_turned",
     [] { return scores::MixedSizes(13); },
     {"--paper", "letter", "--gutter", "5", "--creep", "2", "--other-edge"},
     11 * 72,
     8.5 * 72,
     5,
     2,
     0,
     false,
     true},
    {"turned_pages_second_pass_backs_turned",
     [] { return scores::TurnedPages(11); },
     {"--creep", "4", "--pass", "second", "--other-edge"},
     kA4Long,
     kA4Short,
     0,
     4,
     0,
     false,
     true},
    {"cropped_pages_with_gutter",
     [] { return scores::CroppedPages(6); },
     {"--gutter", "8", "--backwards"},
     // The first page's crop box, landscape.
     kA4Long - 130,
     kA4Short - 80,
     8},
    {"trimmed_pages_on_paper_by_millimetres",
     [] { return scores::TrimmedPages(7); },
     {"--paper", "200x300", "--gutter", "4", "--creep", "1", "--signature", "1"},
     300 * kMillimetre,
     200 * kMillimetre,
     4,
     1,
     1},
    {"engraved_by_LilyPond_in_signatures",
     nullptr,
     {"--gutter", "10", "--creep", "3", "--signature", "2", "--pass", "first", "--backwards"},
     kA4Long,
     kA4Short,
     10,
     3,
     2},
};

std::string Name(const testing::TestParamInfo<LayoutCase>& layout) { return layout.param.name; }

INSTANTIATE_TEST_SUITE_P(Booklets, Layout, testing::ValuesIn(kLayouts), Name);

}  // namespace
