#include "sheets.h"

#include <algorithm>
#include <charconv>
#include <cstring>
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

// The page numbers of a sequence text, in order.
std::vector<int16_t> Numbers(const char* text) {
  std::vector<int16_t> numbers;
  for (const char* p = text; *p != '\0';) {
    int16_t number = 0;
    auto [end, ec] = std::from_chars(p, p + strlen(p), number);
    if (ec != std::errc()) break;
    numbers.push_back(number);
    p = *end == ',' ? end + 1 : end;
  }
  return numbers;
}

// The sides of the delivered sequence, two numbers each, in the order they
// are printed.
std::vector<PrintedSide> PrintedSides(const BookletSettings& settings, const char* text) {
  std::vector<int16_t> numbers = Numbers(text);
  // Where each side lies the plug-in's own walk of the pass tells; asked
  // with a blank page that no page can be, it also shows which positions
  // lie beyond the last page.
  BookletSettings noBlank = settings;
  noBlank.blankPage = 0;
  BookletSettings fronts = settings;
  fronts.passMode = DuplexFirstPass;
  std::vector<PrintedSide> sides;
  SideWalk walk = StartSideWalk(noBlank, settings.pairBackwards != 0);
  PrintedSide printed{};
  int16_t probed[2];
  size_t next = 0;
  while (next + 2 <= numbers.size() && NextSide(&walk, &probed[0], &probed[1])) {
    printed.sheet = walk.side / 2 + 1;
    printed.front = SideIsPrinted(fronts, walk.side);
    for (int i = 0; i < 2; ++i) {
      printed.pages[i] = numbers[next++];
      printed.blank[i] = probed[i] == 0;
    }
    sides.push_back(printed);
  }
  return sides;
}

std::string PadLeft(const std::string& text, size_t width) {
  return std::string(width > text.size() ? width - text.size() : 0, ' ') + text;
}

// The index of the first number of each batch within the sequence.
std::vector<int> BatchStarts(const PreparedSequence& sequence) {
  std::vector<int> starts;
  int numbers = 0;
  for (int i = 0; i < sequence.batchCount; ++i) {
    starts.push_back(numbers);
    std::string batch = sequence.batches[i];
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

void PrintSheets(const BookletSettings& settings, const PreparedSequence& sequence, bool batched,
                 std::ostream& out) {
  std::vector<PrintedSide> sides = PrintedSides(settings, sequence.text);
  std::vector<int> batchStarts;
  if (batched) batchStarts = BatchStarts(sequence);
  SheetPrinter printer(sides, out);
  size_t nextBatch = 0;
  for (size_t first = 0; first < sides.size();) {
    size_t last = first + 1;
    while (last < sides.size() && sides[last].sheet == sides[first].sheet) ++last;
    // Each side is two numbers of the sequence; a batch is named before the
    // sheet that holds its first number.
    while (nextBatch < batchStarts.size() && batchStarts[nextBatch] < static_cast<int>(2 * last)) {
      out << "batch " << nextBatch + 1 << " of " << batchStarts.size() << ": "
          << sequence.batches[nextBatch] << "\n";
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
