// Scores for the booklet PDF's tests, written with libqpdf: every page says
// which it is and which way is up, in words that a reader of the page's text
// finds (pdf_reader.h). Page 17 carries "N17" at its top, "F17" at its foot
// and "TL17", "TR17", "BL17", "BR17" in the corners of its visible box, all
// in Helvetica and upright as a viewer shows the page; a page whose crop box
// leaves a margin of 30 points or more also carries "X17" there, where no
// viewer shows it.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace scores {

// A rectangle in points: x0 <= x1, y0 <= y1.
struct Rect {
  double x0 = 0;
  double y0 = 0;
  double x1 = 0;
  double y1 = 0;
  double width() const { return x1 - x0; }
  double height() const { return y1 - y0; }
};

// 1 mm in points.
constexpr double kMillimetre = 72 / 25.4;
// Paper sizes in points, portrait.
constexpr double kA4Width = 210 * kMillimetre;
constexpr double kA4Height = 297 * kMillimetre;
constexpr double kA3Width = 297 * kMillimetre;
constexpr double kA3Height = 420 * kMillimetre;
constexpr double kA5Width = 148 * kMillimetre;
constexpr double kA5Height = 210 * kMillimetre;
constexpr double kLetterWidth = 8.5 * 72;
constexpr double kLetterHeight = 11 * 72;

// One page of a score: its MediaBox [0 0 width height], its /Rotate, and a
// CropBox and TrimBox where it has them (in the page's own coordinates, as
// the boxes are written).
struct PageShape {
  double width = kA4Width;
  double height = kA4Height;
  int rotate = 0;  // 0, 90, 180 or 270: the page is shown turned clockwise
  std::optional<Rect> crop;
  std::optional<Rect> trim;
  double userUnit = 1;             // its /UserUnit: so many points to a unit
  bool transparencyGroup = false;  // a /Group of its own, as a page with transparency has
  int contentStreams = 1;          // its content, cut into so many streams
  // The content stream (from 1) whose compressed data breaks off after its
  // words and some 70 KB of spaces, so that it cannot be decoded to its
  // end; 0 for none.
  int brokenStream = 0;
  int links = 0;  // link annotations that do not print, as point-and-click makes
  // Keys written into the page's dictionary as they stand, over those that
  // the maker writes ("/MediaBox [0 0 0 0]"): a test's own, odd boxes.
  std::string keys;
};

// Returns a page of this size, shown as it lies.
PageShape Sized(double width, double height);

// Returns `count` pages like `page`.
std::vector<PageShape> Pages(int count, const PageShape& page = {});

// Returns the box that a viewer shows of the page (its TrimBox, else its
// CropBox, else its MediaBox) as it shows it, turned: its size, and where it
// lies on the page as a reader of the page's text measures it (in the
// CropBox as shown, from its top left corner, y down).
Rect ShownVisibleBox(const PageShape& page);

// Returns the size of the page as a viewer shows it: its CropBox (else its
// MediaBox), turned by /Rotate.
Rect ShownPage(const PageShape& page);

// The page tree of a score: every page in the root, or in nodes of
// `perNode` pages each below the root; with `loopsBack`, the last node
// holds the root again after its pages, a tree that loops back on itself
// as some damaged files' trees do.
struct Tree {
  int perNode = 0;
  bool loopsBack = false;
};

// Writes a score of these pages, numbered from 1, to `file`. Throws when the
// file cannot be written.
void WriteScore(const std::filesystem::path& file, const std::vector<PageShape>& pages,
                const Tree& tree = {});

// One half of a sheet side in a hand-made booklet page: the page number
// whose top and foot words it carries (0 for none), and whether they stand
// upside down or on their side.
struct HalfSpec {
  int number = 0;
  int turn = 0;  // 0 upright, 180 upside down, 90 on its side
};

// Writes one landscape A4 page for each pair of halves: a side as a booklet
// PDF would place it, for testing the reader on sides that are known.
void WriteSides(const std::filesystem::path& file,
                const std::vector<std::pair<HalfSpec, HalfSpec>>& sides);

}  // namespace scores
