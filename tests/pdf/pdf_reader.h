// An independent reader of booklet PDFs: poppler's pdftotext, run as a
// program of its own, tells the words of each page with their boxes, and
// from the words that a score page carries at its top ("N17") and at its foot
// ("F17") this reader tells which page stands in each half of a sheet side,
// and which way up. It knows nothing of the code that wrote the PDF.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace reader {

// A word and its box in points, from the page's top left corner, y down.
struct Word {
  std::string text;
  double xMin = 0;
  double yMin = 0;
  double xMax = 0;
  double yMax = 0;
};

// A page as a viewer shows it: its size (its CropBox, turned by its /Rotate),
// its /Rotate, MediaBox and TrimBox (its CropBox when it has none) as
// poppler's pdfinfo tells them (the boxes to two decimals, not turned), and
// its words.
struct TextPage {
  double width = 0;
  double height = 0;
  int rotate = 0;
  double mediaBox[4] = {};
  double trimBox[4] = {};
  std::vector<Word> words;
};

// Returns every page of `pdf` with its words, as `pdftotext -bbox -cropbox`
// reads them, and its size and boxes, as `pdfinfo -box` tells them. Throws
// std::runtime_error when either program fails.
std::vector<TextPage> ReadText(const std::filesystem::path& pdf);

// Returns the one word of the page with this text; nothing when the page has
// none or more than one.
std::optional<Word> FindWord(const TextPage& page, const std::string& text);

// A score page as it stands in one half of a side: its number (0 where the
// half is empty) and whether it stands upside down.
struct Placed {
  int number = 0;
  bool upsideDown = false;
  friend bool operator==(const Placed&, const Placed&) = default;
};

// One output page read as a side of a sheet: the page in its left half and
// the one in its right half, and whatever the reader could not make sense of
// (a page across the fold or on its side, a top without its foot, two pages
// in one half); a side that reads well has no problems.
struct ReadSide {
  Placed left;
  Placed right;
  std::vector<std::string> problems;
};

// Returns the page read as a side: a score page stands upright when its top
// word is above its foot word, upside down when below.
ReadSide ReadAsSide(const TextPage& page);

// A page drawn in grey by poppler's pdftoppm, one pixel to the point, from
// its top left corner: 0 black, 255 white.
struct Picture {
  int width = 0;
  int height = 0;
  std::vector<unsigned char> pixels;  // row by row
  int at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Returns every page of `pdf` as pdftoppm draws it, at 72 pixels to the
// inch; the pictures are made in `folder` and removed. Throws
// std::runtime_error when pdftoppm fails.
std::vector<Picture> Draw(const std::filesystem::path& pdf, const std::filesystem::path& folder);

}  // namespace reader
