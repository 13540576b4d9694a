// Where the pages of a booklet land on its sheets: plain arithmetic in PDF
// points (1/72 inch), the sheet's origin at its lower left corner, y up.
#pragma once

#include <optional>

#include "base/geometry.h"

// How the pages are laid out on every side of a sheet.
struct Layout {
  Size sheet;            // landscape: the fold runs from top to bottom in the middle
  double gutter = 0;     // the space between the two pages at the fold
  double creep = 0;      // how far the innermost sheet's pages move toward the fold
  bool ownSize = false;  // at their own size, not scaled to fit their half
};

// A page as a viewer shows it: the box of its user space that shows (its
// trim box, else its crop box, else its media box), turned clockwise by
// `rotate` degrees (0, 90, 180 or 270), each unit `userUnit` points.
struct PageView {
  Box box;
  int rotate = 0;
  double userUnit = 1;
  // The page's width and height as the viewer shows them, in points.
  Size Shown() const;
};

// Returns /Rotate as one of 0, 90, 180 and 270: turned into the first turn,
// and 0 for a value that is not a multiple of 90, which viewers ignore.
int NormalRotation(long long rotate);

// Where a page lands on its half of a side.
struct Placement {
  Box onSheet;   // where the page's shown box lands, before a turned side is turned
  double scale;  // of the page's shown size
};

// Places a page on the left or right half of a side of sheet `sheet` (0 the
// outermost) of a booklet of `sheets` sheets. The page's half is the side's
// half without half the gutter at the fold; the page is scaled to fit it
// (or kept at its own size), centred in it with room for the creep at the
// fold, then moved toward the fold by the creep's share of this sheet: none
// for the outermost, all of it for the innermost, in proportion between.
// Returns nothing when at its own size the page does not fit its half.
std::optional<Placement> PlacePage(const Layout& layout, Size page, bool right, int sheet,
                                   int sheets);

// Returns the largest page, at its own size, that fits a half of the side.
Size RoomForAPage(const Layout& layout);

// Returns the matrix that draws the page's user space so that its shown box
// fills `onSheet` upright, as a viewer shows the page; with `turned`, the
// whole side is then turned half a turn about the sheet's centre.
Matrix PageToSheet(const PageView& page, const Box& onSheet, bool turned, Size sheet);
