// `booklet order --sheets`: the booklet drawn sheet by sheet.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "pdf/sides.h"

// Draws the sides of a pass (SidesOfPass) one line for each sheet, in the
// order the sheets are printed: the sheet's number (1 for the outermost of
// its booklet), then its sides in the order they are printed, each named
// front (facing out of the folded booklet) or back, with its left and right
// page and a bar for the fold. Where the booklet has no page, the blank page
// is printed, marked with a "*".
class SheetPicture {
 public:
  // The picture of `sides`, with `blankPage` printed where the booklet has
  // no page; the sides of all the booklets that it will draw, so that their
  // columns line up.
  SheetPicture(std::vector<PrintedSide> sides, int blankPage);

  // Prints the sheets of sides [first, last). With `batches` (the texts of
  // the batches that print these sides, in order, each holding whole sides),
  // a line naming each batch comes before the sheet that its first side is
  // on.
  void PrintSheets(size_t first, size_t last, const std::vector<std::string>& batches,
                   std::ostream& out) const;

  // Prints the lines that come after the sheets: which page is the blank
  // page, when a position printed it, and how to read the picture.
  void PrintFooter(std::ostream& out) const;

 private:
  std::string Page(int page) const;

  std::vector<PrintedSide> sides_;
  int blankPage_;
  size_t sheetWidth_ = 1;
  size_t pageWidth_ = 1;
  bool marks_ = false;
};
