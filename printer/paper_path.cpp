#include "paper_path.h"

#include <algorithm>
#include <cstddef>

namespace paper {

std::string Describe(Turn turn) {
  if (turn.over)
    return turn.round ? "turned over on its long edge" : "turned over on its short edge";
  return turn.round ? "turned round" : "as it is";
}

int UpFace(const Sheet& sheet) { return sheet.lies.over ? 1 : 0; }
int DownFace(const Sheet& sheet) { return 1 - UpFace(sheet); }

// A sheet that lies turned round shows both of its faces turned round: a
// print that reads upright to the printer is upside down in its face's own
// frame, and the other way round.
void PrintOn(Sheet* sheet, bool upFace, Side side, bool turned) {
  int face = upFace ? UpFace(*sheet) : DownFace(*sheet);
  sheet->faces[face].push_back(Print{side, sheet->lies.round != turned});
}

Pile FreshPaper(int count) { return Pile(static_cast<size_t>(count)); }

Pile Turned(Pile pile, Turn turn) {
  for (Sheet& sheet : pile) sheet.lies = sheet.lies + turn;
  if (turn.over) std::reverse(pile.begin(), pile.end());
  return pile;
}

std::vector<Side> Sides(const std::vector<int>& numbers, PageOrder order) {
  std::vector<Side> sides;
  sides.reserve((numbers.size() + 1) / 2);
  for (size_t i = 0; i < numbers.size(); i += 2) {
    int first = numbers[i];
    int second = i + 1 < numbers.size() ? numbers[i + 1] : 0;
    sides.push_back(order == PageOrder::LeftToRight ? Side{first, second} : Side{second, first});
  }
  return sides;
}

namespace {

// Lays the sheets, in the order they were delivered, each on top of the
// pile, in one move instead of one per sheet.
void Deliver(const std::vector<Sheet>& delivered, Pile* output) {
  output->insert(output->begin(), delivered.rbegin(), delivered.rend());
}

}  // namespace

namespace {

std::vector<PlacedSide> AsTheyCome(const std::vector<Side>& sides) {
  std::vector<PlacedSide> placed;
  placed.reserve(sides.size());
  for (const Side& side : sides) placed.push_back(PlacedSide{side, false});
  return placed;
}

// Prints one job's sides, two to a fresh sheet, onto the sheets delivered.
void PrintOnSheets(const TwoSidedPrinter& printer, const std::vector<PlacedSide>& sides,
                   std::vector<Sheet>* delivered) {
  for (size_t i = 0; i < sides.size(); i += 2) {
    Sheet sheet;
    sheet.faces[0].push_back(Print{sides[i].side, sides[i].turned});
    if (i + 1 < sides.size()) {
      bool flipped = printer.flip == Flip::LongEdge;
      sheet.faces[1].push_back(Print{sides[i + 1].side, flipped != sides[i + 1].turned});
    }
    sheet.lies = printer.delivery == Delivery::FaceDown ? kOverShortEdge : kAsItIs;
    delivered->push_back(sheet);
  }
}

}  // namespace

void PrintJobs(const TwoSidedPrinter& printer, const std::vector<std::vector<int>>& jobs,
               Pile* output) {
  std::vector<Sheet> delivered;
  for (const std::vector<int>& numbers : jobs) {
    PrintOnSheets(printer, AsTheyCome(Sides(numbers, printer.order)), &delivered);
  }
  Deliver(delivered, output);
}

void PrintJob(const TwoSidedPrinter& printer, const std::vector<int>& numbers, Pile* output) {
  PrintJobs(printer, {numbers}, output);
}

void PrintSides(const TwoSidedPrinter& printer, const std::vector<PlacedSide>& sides,
                Pile* output) {
  std::vector<Sheet> delivered;
  PrintOnSheets(printer, sides, &delivered);
  Deliver(delivered, output);
}

bool PrintSides(const OneSidedPrinter& printer, const std::vector<PlacedSide>& sides, Pile* tray,
                Pile* output) {
  bool top = printer.feed == Feed::TopSheet;
  // The sheets still in the tray are [first, last).
  size_t first = 0;
  size_t last = tray->size();
  std::vector<Sheet> delivered;
  bool enough = true;
  for (const PlacedSide& side : sides) {
    if (first == last) {
      enough = false;
      break;
    }
    Sheet sheet = top ? (*tray)[first++] : (*tray)[--last];
    PrintOn(&sheet, printer.face == PrintedFace::Up, side.side, side.turned);
    if (printer.path == Path::OverShortEdge) sheet.lies = sheet.lies + kOverShortEdge;
    if (printer.path == Path::OverLongEdge) sheet.lies = sheet.lies + kOverLongEdge;
    delivered.push_back(sheet);
  }
  tray->erase(tray->begin() + static_cast<std::ptrdiff_t>(last), tray->end());
  tray->erase(tray->begin(), tray->begin() + static_cast<std::ptrdiff_t>(first));
  Deliver(delivered, output);
  return enough;
}

// One sheet for each side, whatever job it is in: the jobs print as one.
bool PrintJobs(const OneSidedPrinter& printer, const std::vector<std::vector<int>>& jobs,
               Pile* tray, Pile* output) {
  std::vector<PlacedSide> sides;
  for (const std::vector<int>& numbers : jobs) {
    for (const PlacedSide& side : AsTheyCome(Sides(numbers, printer.order))) sides.push_back(side);
  }
  return PrintSides(printer, sides, tray, output);
}

bool PrintJob(const OneSidedPrinter& printer, const std::vector<int>& numbers, Pile* tray,
              Pile* output) {
  return PrintJobs(printer, {numbers}, tray, output);
}

std::vector<TwoSidedPrinter> AllTwoSidedPrinters() {
  std::vector<TwoSidedPrinter> printers;
  for (PageOrder order : {PageOrder::LeftToRight, PageOrder::RightToLeft}) {
    for (Delivery delivery : {Delivery::FaceDown, Delivery::FaceUp}) {
      for (Flip flip : {Flip::ShortEdge, Flip::LongEdge}) {
        printers.push_back({delivery, flip, order});
      }
    }
  }
  return printers;
}

std::vector<OneSidedPrinter> AllOneSidedPrinters() {
  std::vector<OneSidedPrinter> printers;
  for (PageOrder order : {PageOrder::LeftToRight, PageOrder::RightToLeft}) {
    for (Feed feed : {Feed::TopSheet, Feed::BottomSheet}) {
      for (PrintedFace face : {PrintedFace::Up, PrintedFace::Down}) {
        for (Path path : {Path::KeepsFaces, Path::OverShortEdge, Path::OverLongEdge}) {
          printers.push_back({feed, face, path, order});
        }
      }
    }
  }
  return printers;
}

namespace {

std::string Describe(PageOrder order) {
  return order == PageOrder::LeftToRight ? "two pages to a side left to right"
                                         : "two pages to a side right to left";
}

}  // namespace

std::string Describe(const TwoSidedPrinter& printer) {
  return std::string("two-sided, delivers face ") +
         (printer.delivery == Delivery::FaceDown ? "down" : "up") + ", flips on the " +
         (printer.flip == Flip::ShortEdge ? "short" : "long") + " edge, " + Describe(printer.order);
}

std::string Describe(const OneSidedPrinter& printer) {
  static const char* const kPaths[] = {"keeps its faces", "turns it over on its short edge",
                                       "turns it over on its long edge"};
  return std::string("one-sided, takes the ") +
         (printer.feed == Feed::TopSheet ? "top" : "bottom") +
         " sheet, prints the face that lies " + (printer.face == PrintedFace::Up ? "up" : "down") +
         ", its path " + kPaths[static_cast<int>(printer.path)] + ", " + Describe(printer.order);
}

namespace {

// What Seen sees of `sheet` lying as `lies` says.
Page SeenLying(const Sheet& sheet, Turn lies, bool upFace, bool right) {
  int up = lies.over ? 1 : 0;
  const Face& prints = sheet.faces[upFace ? up : 1 - up];
  if (prints.empty()) return Page{0, false};
  if (prints.size() > 1) return Page{-1, false};
  // Seen from below, a face shows as the sheet turned over on its short edge
  // would show it from above; either way a sheet that lies turned round
  // turns its prints round.
  bool upsideDown = prints[0].upsideDown != lies.round;
  const Side& side = prints[0].side;
  int number = (right != upsideDown) ? side.right : side.left;
  if (number == 0) return Page{0, false};
  return Page{number, upsideDown};
}

// The page at `position` (from 0) of the pile turned as a whole by `turn`,
// as Read(Turned(pile, turn)) has it.
Page PageAt(const Pile& pile, Turn turn, size_t position) {
  // Folded with the top sheet outside, the booklet reads the right half of
  // each sheet's upper face and then the left half of the face below, from
  // the outer sheet in; then, from the inner sheet out, the other halves.
  size_t count = pile.size();
  bool outward = position >= 2 * count;
  size_t fromTop = outward ? count - 1 - (position - 2 * count) / 2 : position / 2;
  bool second = position % 2 == 1;
  const Sheet& sheet = pile[turn.over ? count - 1 - fromTop : fromTop];
  Turn lies = sheet.lies + turn;
  return outward ? SeenLying(sheet, lies, second, !second)
                 : SeenLying(sheet, lies, !second, !second);
}

}  // namespace

Page Seen(const Sheet& sheet, bool upFace, bool right) {
  return SeenLying(sheet, sheet.lies, upFace, right);
}

std::vector<Page> Read(const Pile& pile) {
  std::vector<Page> pages;
  for (size_t position = 0; position < 4 * pile.size(); ++position) {
    pages.push_back(PageAt(pile, kAsItIs, position));
  }
  return pages;
}

bool ReadsAs(const Pile& pile, Turn turn, const std::vector<Page>& pages) {
  if (pages.size() != 4 * pile.size()) return false;
  for (size_t position = 0; position < pages.size(); ++position) {
    if (!(PageAt(pile, turn, position) == pages[position])) return false;
  }
  return true;
}

Pile Booklet(int pages, int blank) {
  int sheets = (pages + 3) / 4;
  auto page = [&](int position) { return position <= pages ? position : blank; };
  Pile pile = FreshPaper(sheets);
  // As Read reads it: sheet k (from 1) shows positions 2k - 1 and 2k on the
  // right of its front and the left of its back, and the positions as far
  // from the end on the other halves.
  for (int k = 1; k <= sheets; ++k) {
    int last = 4 * sheets + 1;
    Sheet& sheet = pile[k - 1];
    sheet.faces[0].push_back(Print{Side{page(last - (2 * k - 1)), page(2 * k - 1)}, false});
    sheet.faces[1].push_back(Print{Side{page(2 * k), page(last - 2 * k)}, false});
  }
  return pile;
}

std::optional<Turn> TurnToRead(const Pile& pile, int pages, int blank) {
  std::vector<Page> expected;
  for (int position = 1; position <= 4 * static_cast<int>(pile.size()); ++position) {
    expected.push_back(Page{position <= pages ? position : blank, false});
  }
  // Every page of the booklet, on no more sheets than it needs.
  if (expected.size() < static_cast<size_t>(pages) ||
      expected.size() >= static_cast<size_t>(pages) + 4) {
    return std::nullopt;
  }
  for (Turn turn : {kAsItIs, kTurnedRound, kOverShortEdge, kOverLongEdge}) {
    if (ReadsAs(pile, turn, expected)) return turn;
  }
  return std::nullopt;
}

bool ReadsRight(const Pile& pile, int pages, int blank) {
  return TurnToRead(pile, pages, blank).has_value();
}

std::optional<Turn> TurnToReadStacked(const Pile& pile, int pages,
                                      const std::vector<int>& booklets, int blank) {
  size_t sheets = 0;
  for (int count : booklets) {
    if (count < 1) return std::nullopt;
    sheets += static_cast<size_t>(count);
  }
  // Every page of the score, on no more sheets than it needs.
  if (sheets != pile.size() || 4 * sheets < static_cast<size_t>(pages) ||
      4 * sheets >= static_cast<size_t>(pages) + 4) {
    return std::nullopt;
  }
  for (Turn turn : {kAsItIs, kTurnedRound, kOverShortEdge, kOverLongEdge}) {
    Pile turned = Turned(pile, turn);
    bool right = true;
    auto top = turned.begin();  // the booklet's top sheet
    int before = 0;             // the pages of the booklets above it
    for (int count : booklets) {
      std::vector<Page> expected;
      for (int position = 1; position <= 4 * count; ++position) {
        int page = before + position;
        expected.push_back(Page{page <= pages ? page : blank, false});
      }
      right = ReadsAs(Pile(top, top + count), kAsItIs, expected);
      if (!right) break;
      top += count;
      before += 4 * count;
    }
    if (right) return turn;
  }
  return std::nullopt;
}

}  // namespace paper
