// What happens to the paper: a model of sheets, printers, the user who moves
// the stack between two passes, and the reader who folds the pile. It knows
// nothing of the plug-in; it takes print jobs as lists of page numbers, two
// pages to a side, or as sides whose pages are already placed (a booklet
// PDF's), and tells what the folded booklet reads.
//
// A sheet lies landscape, its long edges top and bottom, and is folded in
// the middle, parallel to its short edges. It has two faces that belong to
// the paper, A and B. Each face holds the prints made on it; a print is a
// side of the booklet (a left and a right page) and is either upright or
// upside down in its face's own frame. Face A's frame is the sheet as it
// first lay; face B's is the sheet turned over on its short edge, as a leaf
// of the folded booklet turns. So a booklet sheet whose two sides are upright
// in their faces' frames reads right when its leaves are turned.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace paper {

// A turn of a sheet or of a whole pile: over on the short edge (as a leaf of
// the booklet turns), round in its plane (end to end), both of them (which
// is over on the long edge), or neither. Two turns one after the other make
// one turn.
struct Turn {
  bool over = false;
  bool round = false;

  friend Turn operator+(Turn a, Turn b) { return {a.over != b.over, a.round != b.round}; }
  friend bool operator==(Turn a, Turn b) = default;
};

constexpr Turn kAsItIs{false, false};
constexpr Turn kTurnedRound{false, true};
constexpr Turn kOverShortEdge{true, false};
constexpr Turn kOverLongEdge{true, true};

// Returns "as it is", "turned round", "turned over on its short edge" or
// "turned over on its long edge".
std::string Describe(Turn turn);

// One side of the booklet as a print job makes it: two page numbers, the
// left one first. 0 leaves that half of the side empty.
struct Side {
  int left = 0;
  int right = 0;
  friend bool operator==(const Side&, const Side&) = default;
};

// A side printed on a face.
struct Print {
  Side side;
  bool upsideDown = false;  // in the face's own frame
};

// The prints on one face of a sheet, in the order they were made. More than
// one: printed over, which no reader can read; the first two are kept.
class Face {
 public:
  bool empty() const { return count_ == 0; }
  int size() const { return count_; }
  void clear() { count_ = 0; }
  void push_back(const Print& print) {
    if (count_ < kKept) prints_[count_] = print;
    ++count_;
  }
  // The i-th print, for i below both size() and 2.
  Print& operator[](int i) { return prints_[i]; }
  const Print& operator[](int i) const { return prints_[i]; }
  const Print* begin() const { return prints_; }
  const Print* end() const { return prints_ + (count_ < kKept ? count_ : kKept); }

 private:
  static constexpr int kKept = 2;
  Print prints_[kKept] = {};
  int count_ = 0;
};

struct Sheet {
  Face faces[2];  // A and B
  Turn lies;      // how it lies, against how it first lay
};

// The face of a sheet that lies up (0 for A, 1 for B), and the one below.
int UpFace(const Sheet& sheet);
int DownFace(const Sheet& sheet);

// Prints a side on the face of the sheet that lies up (or down), upright as
// the printer sees it, or upside down when the side comes `turned`.
void PrintOn(Sheet* sheet, bool upFace, Side side, bool turned = false);

// A pile of sheets, the top one first.
using Pile = std::vector<Sheet>;

// Returns a pile of `count` sheets that nothing is printed on.
Pile FreshPaper(int count);

// Returns the pile turned as a whole: each sheet is turned, and a pile turned
// over lies with its bottom sheet on top.
Pile Turned(Pile pile, Turn turn);

// How a print job places the two pages of a side: the first of them on the
// left half and the second on the right, or the other way round. A printer
// driver's setting (its "page order" for two pages to a side); a booklet
// needs left to right.
enum class PageOrder { LeftToRight, RightToLeft };

// The sides of a print job of these page numbers, two pages to a side; an
// odd last number leaves the other half of the last side empty.
std::vector<Side> Sides(const std::vector<int>& numbers, PageOrder order = PageOrder::LeftToRight);

// A side whose two pages already stand on it, as a page of a booklet PDF
// carries them: the printer prints it as it comes, whatever its driver's
// page order, and a back side may come turned half a turn on the sheet (for
// a printer that flips only on the long edge).
struct PlacedSide {
  Side side;
  bool turned = false;
};

// A printer that prints both sides of each sheet in one job.
enum class Delivery {
  FaceDown,  // the side printed first lies down, each sheet on the last
  FaceUp,    // the side printed first lies up, each sheet on the last
};
enum class Flip {
  ShortEdge,  // the second side reads right when the sheet turns on its short edge
  LongEdge,   // ... on its long edge: upside down as a leaf of the booklet turns
};
struct TwoSidedPrinter {
  Delivery delivery;
  Flip flip;
  PageOrder order = PageOrder::LeftToRight;
};

// Prints one job: its sides two to a sheet, on fresh sheets (a job always
// starts on a fresh sheet), each sheet delivered on top of `output`.
void PrintJob(const TwoSidedPrinter& printer, const std::vector<int>& numbers, Pile* output);

// Prints the jobs one after another, as PrintJob does each of them.
void PrintJobs(const TwoSidedPrinter& printer, const std::vector<std::vector<int>>& jobs,
               Pile* output);

// Prints one job of placed sides (a PDF, one page to a side): two sides to a
// sheet, each sheet delivered on top of `output`.
void PrintSides(const TwoSidedPrinter& printer, const std::vector<PlacedSide>& sides, Pile* output);

// A printer that prints one side of each sheet. It takes the top or the
// bottom sheet of its tray, prints the face that lies up or the one that lies
// down there, and its paper path either keeps the sheet's faces as they lay
// in the tray or turns the sheet over on one of its edges. The sheet then
// lands on top of the output pile.
enum class Feed { TopSheet, BottomSheet };
enum class PrintedFace { Up, Down };
enum class Path { KeepsFaces, OverShortEdge, OverLongEdge };
struct OneSidedPrinter {
  Feed feed;
  PrintedFace face;
  Path path;
  PageOrder order = PageOrder::LeftToRight;
};

// Prints one job, one side on each sheet taken from `tray`, onto `output`.
// Returns false when the tray runs out of paper.
bool PrintJob(const OneSidedPrinter& printer, const std::vector<int>& numbers, Pile* tray,
              Pile* output);

// Prints the jobs one after another, as PrintJob does each of them. Returns
// false when the tray runs out of paper.
bool PrintJobs(const OneSidedPrinter& printer, const std::vector<std::vector<int>>& jobs,
               Pile* tray, Pile* output);

// Prints one job of placed sides, one on each sheet taken from `tray`, onto
// `output`. Returns false when the tray runs out of paper.
bool PrintSides(const OneSidedPrinter& printer, const std::vector<PlacedSide>& sides, Pile* tray,
                Pile* output);

// Every kind of printer in the model, each with either page order.
std::vector<TwoSidedPrinter> AllTwoSidedPrinters();
std::vector<OneSidedPrinter> AllOneSidedPrinters();
std::string Describe(const TwoSidedPrinter& printer);
std::string Describe(const OneSidedPrinter& printer);

// A page as the reader finds it. Number 0: nothing is printed there; -1:
// two prints lie over each other.
struct Page {
  int number = 0;
  bool upsideDown = false;
  friend bool operator==(const Page&, const Page&) = default;
};

// What the reader sees of the face of `sheet` that lies up (or down, seen as
// the leaf turns on its short edge): the left page and the right page.
Page Seen(const Sheet& sheet, bool upFace, bool right);

// Reads the pile folded in the middle with its top sheet outside: every page
// from the cover to the back cover.
std::vector<Page> Read(const Pile& pile);

// Returns true when the pile, turned as a whole by `turn`, reads exactly
// `pages`, from the cover to the back cover: Read(Turned(pile, turn)) ==
// pages, without turning a copy.
bool ReadsAs(const Pile& pile, Turn turn, const std::vector<Page>& pages);

// Returns the booklet that reads right: its sheets from the outer one in,
// each lying with face A up, the front (which faces out of the folded
// booklet) upright on face A and the back on face B. Every position after the
// last page holds the blank page.
Pile Booklet(int pages, int blank);

// Returns how the reader turns the pile as a whole (without re-sorting it)
// so that it folds into a booklet that reads pages 1..pages upright and in
// order, with the blank page at every position after the last page; nothing
// when no turn does.
std::optional<Turn> TurnToRead(const Pile& pile, int pages, int blank);

// Returns true when some turn of the pile reads right.
bool ReadsRight(const Pile& pile, int pages, int blank);

// Returns how the reader turns the pile as a whole (without re-sorting it)
// so that, split from its top into consecutive piles of `booklets[0]`,
// `booklets[1]`, ... sheets, each folded on its own with its top sheet
// outside and the folded booklets stacked in that order, it reads pages
// 1..pages upright and in order, with `blank` at every position after the
// last page (0: nothing printed there, as in a booklet PDF; a page number:
// the blank page of a print sequence); nothing when no turn does, or when
// the booklets' sheets are not those of the pile or hold a whole sheet more
// than the pages need.
std::optional<Turn> TurnToReadStacked(const Pile& pile, int pages,
                                      const std::vector<int>& booklets, int blank = 0);

}  // namespace paper
