// The booklet of a PDF score: which page goes where on which side (the
// sides function and the layout), drawn through pdf_file.h.
#pragma once

#include <optional>
#include <vector>

#include "base/paper.h"
#include "pdf/layout.h"
#include "pdf/pdf_file.h"
#include "pdf/sides.h"

// The widest gutter or creep, in millimetres: wider than any sheet.
inline constexpr double kWidestMarginMm = 1000;

struct BookletOptions {
  Pass pass = Pass::kSingle;
  bool backwards = false;
  int sheetsEach = 0;          // --signature; 0 for one booklet
  std::optional<Paper> paper;  // used landscape; none: the score's first page, turned landscape
  bool ownSize = false;        // --scale 1
  double gutter = 0;           // in points
  double creep = 0;            // in points
  bool otherEdge = false;      // every back side turned half a turn
  // Of the booklets that `sheetsEach` cuts the score into, those that the
  // PDF holds: from the booklet `firstBooklet` (from 0), `booklets` of them;
  // 0 for every one from the first. For a print in runs of whole booklets.
  int firstBooklet = 0;
  int booklets = 0;
};

// The smallest and the largest scale of the score's pages on the sides.
struct ScaleRange {
  double smallest = 1;
  double largest = 1;
};

// What MakeBookletPdf made.
struct BookletMade {
  int scorePages = 0;
  // The booklets that the PDF holds: every one, or those the options chose.
  std::vector<Signature> signatures;
  int sides = 0;  // the booklet's pages: one for each printed side
  Size sheet;
  // Of the score's pages that the sides draw; none when the pass draws no
  // page of the score (its sides stay white).
  std::optional<ScaleRange> scales;
  // What the score needed that the booklet made good (ScorePdf::Notes).
  std::vector<std::string> notes;
};

// Makes the booklet of the score: one page for each side that the pass
// prints, in the order it prints them (SidesOfPass), each holding the
// score's pages that the side carries, left and right of the fold, as a
// viewer shows them and placed as PlacePage says; white where the booklet
// has no page. With the target's deterministicId, the same score and
// options give the same bytes. Throws CommandError for a score that cannot
// be read or made into a booklet (also one whose pages at their own size do
// not fit, in any pass), or a target that cannot be written; the target is
// then left as it was.
BookletMade MakeBookletPdf(const PdfSource& score, const BookletOptions& options,
                           const PdfTarget& target);
