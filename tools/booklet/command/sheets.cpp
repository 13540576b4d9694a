/*
 * Draws the sides of a pass as text, one line per sheet. The constructor scans every side once to
 * fix the width of the sheet and page columns and to decide whether any side holds the blank page,
 * so lines printed by separate PrintSheets calls for different ranges still line up. PrintSheets
 * groups consecutive sides of one sheet and signature onto a line and puts the batch headings
 * before the sheet where each batch begins. PrintFooter explains the "*" mark only when some side
 * used it.
 */
#include "command/sheets.h"

#include <algorithm>
#include <ostream>

namespace {

constexpr char kSheetsLegend[] =
    "sides in the order they are printed; a front faces out of the folded booklet";

// Pads on the left only; a text already as wide as `width` or wider comes back unchanged rather
// than cut.
std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

}  // namespace

SheetPicture::SheetPicture(std::vector<PrintedSide> sides, int blankPage)
    : sides_(std::move(sides)), blankPage_(blankPage) {
  for (const PrintedSide& side : sides_) {
    // Sheets are stored from 0 but shown from 1, so the width is that of sheet + 1: sheets 0 to 9
    // print as 1 to 10 and need width 2.
    sheetWidth_ = std::max(sheetWidth_, std::to_string(side.sheet + 1).size());
    for (int page : {side.left, side.right}) {
      // A page of 0 is printed as the blank page, so its number, not "0", sets the width; a
      // negative blank page counts its minus sign.
      pageWidth_ = std::max(pageWidth_, std::to_string(page == 0 ? blankPage_ : page).size());
      marks_ = marks_ || page == 0;
    }
  }
}

std::string SheetPicture::Page(int page) const {
  std::string text = PadLeft(std::to_string(page == 0 ? blankPage_ : page), pageWidth_);
  // When any side holds the blank page, every page gets one trailing character ("*" or a space),
  // so marked and unmarked pages stay the same width.
  if (marks_) text += page == 0 ? "*" : " ";
  return text;
}

void SheetPicture::PrintSheets(size_t first, size_t last, const std::vector<std::string>& batches,
                               std::ostream& out) const {
  last = std::min(last, sides_.size());
  // Where each batch starts, counted in sides: a batch holds whole sides,
  // two numbers each.
  std::vector<size_t> batchStarts;
  size_t numbers = 0;
  for (const std::string& batch : batches) {
    // Each side carries two numbers, so a batch's first side lies at half the numbers before it.
    // For example, batches "1,8,2,7" and "3,6,4,5" start at sides first+0 and first+2.
    batchStarts.push_back(first + numbers / 2);
    numbers += 1 + std::count(batch.begin(), batch.end(), ',');
  }
  size_t nextBatch = 0;
  for (size_t begin = first; begin < last;) {
    size_t end = begin + 1;
    // A line covers the run of sides that share both sheet and signature; the same sheet number in
    // the next signature starts a new line.
    while (end < last && sides_[end].sheet == sides_[begin].sheet &&
           sides_[end].signature == sides_[begin].signature) {
      ++end;
    }
    // Any batch that starts before this line's last side is announced first, so a batch beginning
    // mid-sheet is named before the whole sheet.
    while (nextBatch < batches.size() && batchStarts[nextBatch] < end) {
      out << "batch " << nextBatch + 1 << " of " << batches.size() << ": " << batches[nextBatch]
          << "\n";
      ++nextBatch;
    }
    std::string line =
        "sheet " + PadLeft(std::to_string(sides_[begin].sheet + 1), sheetWidth_) + " ";
    for (size_t i = begin; i < end; ++i) {
      const PrintedSide& side = sides_[i];
      line += i == begin ? " " : "   ";
      line += side.front ? "front " : " back ";
      line += Page(side.left) + " | " + Page(side.right);
    }
    // Drops the trailing space that Page adds to an unmarked last page; "sheet" keeps the search
    // from failing.
    line.erase(line.find_last_not_of(' ') + 1);
    out << line << "\n";
    begin = end;
  }
}

void SheetPicture::PrintFooter(std::ostream& out) const {
  // The note about "*" appears only when some side actually printed the blank page.
  if (marks_) {
    out << "* page " << blankPage_
        << ", the blank page, printed where the booklet has no page of its own\n";
  }
  out << kSheetsLegend << "\n";
}
