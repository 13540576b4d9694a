#include "sheets.h"

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

#include "sequence/page_order.h"

namespace {

constexpr char kSheetsLegend[] =
    "sides in the order they are printed; a front faces out of the folded booklet";

// One side that the pass prints, its pages from left to right.
struct PrintedSide {
  int sheet;
  bool front;
  int16_t pages[2];
  bool blank[2];  // the position lies beyond the last page
};

std::vector<PrintedSide> PrintedSides(const BookletSettings& settings) {
  // The plug-in's own side rule, asked again with a blank page that no page
  // can be, shows which positions print the blank page.
  BookletSettings noBlank = settings;
  noBlank.blankPage = 0;
  BookletSettings fronts = settings;
  fronts.passMode = DuplexFirstPass;
  std::vector<PrintedSide> sides;
  // The sides in the order they are printed, as the plug-in walks them.
  SideWalk walk = StartSideWalk(settings, settings.pairBackwards);
  SideWalk probe = StartSideWalk(noBlank, settings.pairBackwards);
  PrintedSide printed{};
  int16_t probed[2];
  while (NextSide(&walk, &printed.pages[0], &printed.pages[1]) &&
         NextSide(&probe, &probed[0], &probed[1])) {
    printed.sheet = walk.side / 2 + 1;
    printed.front = SideIsPrinted(fronts, walk.side) != 0;
    for (int i = 0; i < 2; ++i) printed.blank[i] = probed[i] == 0;
    sides.push_back(printed);
  }
  return sides;
}

std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The index of the first number of each batch within the sequence.
std::vector<int> BatchStarts(const BookletSettings& settings) {
  std::vector<int> starts;
  int numbers = 0;
  for (int i = 0; i < settings.batchCount; ++i) {
    starts.push_back(numbers);
    std::string batch = settings.batches[i];
    numbers += 1 + static_cast<int>(std::count(batch.begin(), batch.end(), ','));
  }
  return starts;
}

class SheetPrinter {
 public:
  SheetPrinter(const std::vector<PrintedSide>& sides, std::ostream& out) : out_(out) {
    for (const PrintedSide& side : sides) {
      sheetWidth_ = std::max(sheetWidth_, std::to_string(side.sheet).size());
      for (int i = 0; i < 2; ++i) {
        pageWidth_ = std::max(pageWidth_, std::to_string(side.pages[i]).size());
        marks_ = marks_ || side.blank[i];
      }
    }
  }

  // Prints the sheet of sides[first..last), its sides in the order they
  // are printed.
  void PrintSheet(const PrintedSide* first, const PrintedSide* last) {
    std::string line = "sheet " + PadLeft(std::to_string(first->sheet), sheetWidth_) + " ";
    for (const PrintedSide* side = first; side != last; ++side) {
      line += side == first ? " " : "   ";
      line += side->front ? "front " : " back ";
      line += Page(*side, 0) + " | " + Page(*side, 1);
    }
    line.erase(line.find_last_not_of(' ') + 1);
    out_ << line << "\n";
  }

  // Returns true when some position prints the blank page.
  bool MarksBlankPages() const { return marks_; }

 private:
  std::string Page(const PrintedSide& side, int i) const {
    std::string page = PadLeft(std::to_string(side.pages[i]), pageWidth_);
    if (marks_) page += side.blank[i] ? "*" : " ";
    return page;
  }

  std::ostream& out_;
  size_t sheetWidth_ = 1;
  size_t pageWidth_ = 1;
  bool marks_ = false;
};

}  // namespace

void PrintSheets(const BookletSettings& settings, bool batched, std::ostream& out) {
  std::vector<PrintedSide> sides = PrintedSides(settings);
  std::vector<int> batchStarts;
  if (batched) batchStarts = BatchStarts(settings);
  SheetPrinter printer(sides, out);
  size_t nextBatch = 0;
  for (size_t first = 0; first < sides.size();) {
    size_t last = first + 1;
    while (last < sides.size() && sides[last].sheet == sides[first].sheet) ++last;
    // Each side is two numbers of the sequence; a batch is named before the
    // sheet that holds its first number.
    while (nextBatch < batchStarts.size() && batchStarts[nextBatch] < static_cast<int>(2 * last)) {
      out << "batch " << nextBatch + 1 << " of " << batchStarts.size() << ": "
          << settings.batches[nextBatch] << "\n";
      ++nextBatch;
    }
    printer.PrintSheet(&sides[first], &sides[first] + (last - first));
    first = last;
  }
  if (printer.MarksBlankPages()) {
    out << "* page " << settings.blankPage
        << ", the blank page, printed where the booklet has no page of its own\n";
  }
  out << kSheetsLegend << "\n";
}
