// The booklet as a PDF, and the trial score: the one part of the command
// that reads and writes PDF files (through libqpdf).
#pragma once

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "layout.h"
#include "sides.h"

// A score that cannot be made into a booklet, or a file that cannot be
// written. The message names the file and says what to do.
class PdfError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A PDF to read: the file `name`, or the bytes in `bytes` when they are
// given (named `name` in messages).
struct PdfSource {
  std::string name;
  const std::string* bytes = nullptr;
};

// Where to write a PDF: the file `path`, which appears whole or not at all
// (it is written as a temporary file in the same folder, then renamed), or
// `bytes` when they are given.
struct PdfTarget {
  std::string path;
  std::string* bytes = nullptr;
};

struct BookletOptions {
  int16_t pass = SinglePass;
  bool backwards = false;
  int sheetsEach = 0;         // --signature; 0 for one booklet
  std::optional<Size> paper;  // landscape; none: the score's first page, turned landscape
  bool ownSize = false;       // --scale 1
  double gutter = 0;          // in points
  double creep = 0;           // in points
  bool otherEdge = false;     // every back side turned half a turn
};

// What MakeBookletPdf made.
struct BookletMade {
  int scorePages = 0;
  std::vector<Signature> signatures;
  int sides = 0;  // the booklet's pages: one for each printed side
  Size sheet;
  double smallestScale = 1;  // of the score's pages that were printed
  double largestScale = 1;
};

// Makes the booklet of the score: one page for each side that the pass
// prints, in the order it prints them, each holding the score's pages that
// the side carries, left and right of the fold, as a viewer shows them;
// white where the booklet has no page. Printable annotations are printed
// with their page; the score's outlines, links and form fields are not
// carried. The same score and options give the same bytes. Throws PdfError
// for a score that cannot be read or made into a booklet, or a target that
// cannot be written; the target is then left as it was.
BookletMade MakeBookletPdf(const PdfSource& score, const BookletOptions& options,
                           const PdfTarget& target);

// The pages of the trial score.
constexpr int kTrialPages = 8;

// Writes the trial score: kTrialPages A4 pages, each with its number large
// in the middle and an arrow, with the word "top", at its top edge. Throws
// PdfError when the target cannot be written.
void MakeTrialPdf(const PdfTarget& target);
