// Where the pages of a booklet land on a sheet: the placement of
// each page in its half, and the matrix that draws a page as a viewer shows
// it.
#include "pdf/layout.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

#include "booklet_run.h"

namespace {

constexpr double kMm = 72.0 / 25.4;

TEST(Layout, RotationIsOneOfFourTurns) {
  struct Case {
    long long rotate;
    int normal;
  };
  const Case cases[] = {{0, 0},    {90, 90},   {180, 180},  {270, 270}, {360, 0},
                        {450, 90}, {-90, 270}, {-180, 180}, {45, 0},    {1000000000080, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(NormalRotation(c.rotate), c.normal) << c.rotate;
  }
}

// An A4 sheet, landscape; its pages' rooms are 148.5 mm wide less half the
// gutter and the creep.
const Size kA4Landscape{297 * kMm, 210 * kMm};
const Size kA4Page{210 * kMm, 297 * kMm};
// The width of an A4 page scaled to the height of an A4 sheet's half.
constexpr double kA5Width = 210.0 * 210 / 297;

TEST(Layout, EachPageFitsItsHalfCentredAndCreepMovesItTowardTheFold) {
  struct Case {
    const char* what;
    Layout layout;
    Size page;
    bool right;
    int sheet, sheets;
    Box expected;  // in mm
  };
  const double g = 10 * kMm;
  const double c = 3 * kMm;
  const Case cases[] = {
      // An A4 page is a little narrower than its A5 half: it fills the
      // height, centred across.
      {"A4 pages as A5, left",
       {kA4Landscape},
       kA4Page,
       false,
       0,
       1,
       {(148.5 - kA5Width) / 2, 0, (148.5 + kA5Width) / 2, 210}},
      {"A4 pages as A5, right",
       {kA4Landscape},
       kA4Page,
       true,
       0,
       1,
       {148.5 + (148.5 - kA5Width) / 2, 0, 297 - (148.5 - kA5Width) / 2, 210}},
      // A gutter narrows each half at the fold; the page is centred in
      // what is left, its height scaled with its width.
      {"gutter, left",
       {kA4Landscape, g},
       kA4Page,
       false,
       0,
       1,
       {0, (210 - 143.5 * 297 / 210) / 2, 143.5, (210 + 143.5 * 297 / 210) / 2}},
      {"gutter, right",
       {kA4Landscape, g},
       kA4Page,
       true,
       0,
       1,
       {153.5, (210 - 143.5 * 297 / 210) / 2, 297, (210 + 143.5 * 297 / 210) / 2}},
      // Room for the creep is kept at the fold: the outermost sheet's pages
      // stay clear of it, the innermost's fill it, those between move in
      // proportion.
      {"creep, outermost",
       {kA4Landscape, 0, c},
       kA4Page,
       false,
       0,
       5,
       {0, (210 - 145.5 * 297 / 210) / 2, 145.5, (210 + 145.5 * 297 / 210) / 2}},
      {"creep, innermost",
       {kA4Landscape, 0, c},
       kA4Page,
       false,
       4,
       5,
       {3, (210 - 145.5 * 297 / 210) / 2, 148.5, (210 + 145.5 * 297 / 210) / 2}},
      {"creep, between",
       {kA4Landscape, 0, c},
       kA4Page,
       true,
       1,
       5,
       {151.5 - 0.75, (210 - 145.5 * 297 / 210) / 2, 297 - 0.75, (210 + 145.5 * 297 / 210) / 2}},
      {"creep, one sheet",
       {kA4Landscape, 0, c},
       kA4Page,
       true,
       0,
       1,
       {151.5, (210 - 145.5 * 297 / 210) / 2, 297, (210 + 145.5 * 297 / 210) / 2}},
      // A landscape page is as wide as its half.
      {"landscape page",
       {kA4Landscape},
       {297 * kMm, 210 * kMm},
       false,
       0,
       1,
       {0, (210 - 105) / 2.0, 148.5, (210 + 105) / 2.0}},
      // At its own size, centred in its half.
      {"own size on A3",
       {{420 * kMm, 297 * kMm}, 0, 0, true},
       kA4Page,
       true,
       0,
       1,
       {210, 0, 420, 297}},
      {"own size, smaller",
       {{420 * kMm, 297 * kMm}, 0, 0, true},
       {100 * kMm, 100 * kMm},
       false,
       0,
       1,
       {55, 98.5, 155, 198.5}},
  };
  for (const Case& t : cases) {
    SCOPED_TRACE(t.what);
    std::optional<Placement> placed = PlacePage(t.layout, t.page, t.right, t.sheet, t.sheets);
    ASSERT_TRUE(placed);
    EXPECT_NEAR(placed->onSheet.left / kMm, t.expected.left, 1e-6);
    EXPECT_NEAR(placed->onSheet.bottom / kMm, t.expected.bottom, 1e-6);
    EXPECT_NEAR(placed->onSheet.right / kMm, t.expected.right, 1e-6);
    EXPECT_NEAR(placed->onSheet.top / kMm, t.expected.top, 1e-6);
    EXPECT_NEAR(placed->scale, placed->onSheet.Width() / t.page.width, 1e-9);
  }
}

TEST(Layout, AtItsOwnSizeAPageFitsOrIsRefused) {
  Layout a4{kA4Landscape, 0, 0, true};
  EXPECT_FALSE(PlacePage(a4, kA4Page, false, 0, 1));
  Layout a3{{420 * kMm, 297 * kMm}, 0, 0, true};
  EXPECT_TRUE(PlacePage(a3, kA4Page, false, 0, 1));
  // A page written to fewer decimals than the paper fits all the same.
  EXPECT_TRUE(PlacePage(a3, {595.2756, 841.8898}, false, 0, 1));
  // A gutter takes the room it needs.
  a3.gutter = 1 * kMm;
  EXPECT_FALSE(PlacePage(a3, kA4Page, false, 0, 1));
}

// Where the matrix takes a point of the page's user space.
struct Point {
  double x, y;
};
Point Apply(const Matrix& m, Point p) {
  return {m.a * p.x + m.c * p.y + m.e, m.b * p.x + m.d * p.y + m.f};
}

TEST(Layout, APageIsDrawnAsAViewerShowsIt) {
  // A page's user space, its box from (10, 20) to (110, 220): 100 wide, 200
  // high. Turned by /Rotate clockwise, a viewer shows its top left corner
  // where the table says, and the sheet shows it at the top left of the box
  // it is placed in.
  const Box box{10, 20, 110, 220};
  struct Case {
    int rotate;
    Point shownTopLeft;      // the point of user space that a viewer shows top left
    Point shownBottomRight;  // ... and bottom right
  };
  const Case cases[] = {
      {0, {10, 220}, {110, 20}},
      {90, {10, 20}, {110, 220}},
      {180, {110, 20}, {10, 220}},
      {270, {110, 220}, {10, 20}},
  };
  const Size sheet{800, 600};
  for (const Case& c : cases) {
    SCOPED_TRACE("rotate " + std::to_string(c.rotate));
    PageView page{box, c.rotate, 1};
    Size shown = page.Shown();
    bool across = c.rotate == 90 || c.rotate == 270;
    EXPECT_EQ(shown.width, across ? 200 : 100);
    EXPECT_EQ(shown.height, across ? 100 : 200);
    // Placed at half its size in a box that starts at (300, 100).
    Box onSheet{300, 100, 300 + shown.width / 2, 100 + shown.height / 2};
    for (bool turned : {false, true}) {
      SCOPED_TRACE(turned ? "turned" : "upright");
      Matrix m = PageToSheet(page, onSheet, turned, sheet);
      Point topLeft = Apply(m, c.shownTopLeft);
      Point bottomRight = Apply(m, c.shownBottomRight);
      // A turned side is turned half a turn about the sheet's centre.
      Point expectedTopLeft = {onSheet.left, onSheet.top};
      Point expectedBottomRight = {onSheet.right, onSheet.bottom};
      if (turned) {
        expectedTopLeft = {sheet.width - onSheet.left, sheet.height - onSheet.top};
        expectedBottomRight = {sheet.width - onSheet.right, sheet.height - onSheet.bottom};
      }
      EXPECT_NEAR(topLeft.x, expectedTopLeft.x, 1e-9);
      EXPECT_NEAR(topLeft.y, expectedTopLeft.y, 1e-9);
      EXPECT_NEAR(bottomRight.x, expectedBottomRight.x, 1e-9);
      EXPECT_NEAR(bottomRight.y, expectedBottomRight.y, 1e-9);
    }
  }
  // A user unit makes each unit that many points.
  PageView large{box, 0, 2};
  EXPECT_EQ(large.Shown().width, 200);
  Matrix m = PageToSheet(large, {0, 0, 200, 400}, false, sheet);
  Point corner = Apply(m, {110, 220});
  EXPECT_NEAR(corner.x, 200, 1e-9);
  EXPECT_NEAR(corner.y, 400, 1e-9);
}

// What --creep's help says moves and shrinks, held to the layout: an A4
// page on an A4 sheet, with --creep 2 against none.
TEST(Layout, TheCreepsHelpSaysWhatMovesAndWhatShrinks) {
  const double kCreep = 2 * kMm;
  Layout none{kA4Landscape, 0, 0, false};
  Layout creep{kA4Landscape, 0, kCreep, false};
  const int kSheets = 5;
  auto centre = [](const Placement& placed) {
    return (placed.onSheet.left + placed.onSheet.right) / 2;
  };
  // The left page: the fold is on its right.
  Placement outer = *PlacePage(creep, kA4Page, false, 0, kSheets);
  Placement inner = *PlacePage(creep, kA4Page, false, kSheets - 1, kSheets);
  Placement plain = *PlacePage(none, kA4Page, false, 0, kSheets);
  EXPECT_NEAR(centre(plain) - centre(outer), kCreep / 2, 1e-6);  // away from the fold
  EXPECT_NEAR(centre(inner) - centre(plain), kCreep / 2, 1e-6);  // toward it
  EXPECT_NEAR(centre(inner) - centre(outer), kCreep, 1e-6);
  double smaller = 100 * (1 - outer.scale / plain.scale);
  EXPECT_NEAR(inner.scale, outer.scale, 1e-12);
  std::ostringstream percent;
  percent.precision(2);
  percent << smaller << "% smaller";

  std::string help = RunBookletCommand({"pdf", "--help"}).out;
  std::string said = help.substr(help.find("  --creep MM"));
  said = said.substr(0, said.find("\n  --", 3));
  for (const std::string& words :
       {std::string("sit MM nearer the fold than the\n                 outermost sheet's"),
        std::string("--creep 2 on\n                 A4: ") + percent.str(),
        std::string("the outermost pages\n                 move MM/2 away from the fold, the "
                    "innermost MM/2 toward it")}) {
    EXPECT_NE(said.find(words), std::string::npos) << "\"" << words << "\" not in:\n" << said;
  }
  // Not "the outermost not at all": against no creep, it moves.
  EXPECT_EQ(said.find("not at\n                 all"), std::string::npos) << said;
  std::string print = RunBookletCommand({"print", "--help"}).out;
  EXPECT_NE(print.find("every page\n                 a little smaller, to keep that room at the "
                       "fold"),
            std::string::npos)
      << print;
}

}  // namespace
