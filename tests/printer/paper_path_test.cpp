// The users' guide, played on every kind of printer in the paper-path model.
//
// A user with some printer follows docs/printing.md: prints the 8-page trial
// as it says, folds it, reads it, does what the guide's tables say for what
// the trial shows, and then prints every score that way. The tables are read
// from the guide itself; this test only knows what each of their phrases
// means on paper. Each score goes through the plug-in's own delivery, batch
// by batch, each batch a print job of its own, and the folded pile must read
// 1, 2, 3, ... with the blank page in every position after the last page.
#include "paper_path.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <tuple>
#include <vector>

#include "booklet_settings.h"
#include "guide_tables.h"
#include "printed_sheets.h"
#include "sequence/delivery.h"
#include "standin_fixture.h"

namespace {

using paper::Flip;
using paper::OneSidedPrinter;
using paper::PageOrder;
using paper::Pile;
using paper::Turn;
using paper::TwoSidedPrinter;
using users_guide::Look;
using users_guide::Next;
using users_guide::TrialView;

const std::filesystem::path kGuide =
    std::filesystem::path(BOOKLET_SOURCE_DIR) / "docs" / "printing.md";

// What the user does: print in one pass on both sides, or in two duplex
// passes with the stack put back between them.
struct Procedure {
  PageOrder order = PageOrder::LeftToRight;  // the driver's, for two pages to a side
  bool singlePass = false;
  Flip flip = Flip::ShortEdge;
  Turn between;
  bool backwards[2] = {false, false};
};

std::string Describe(const Procedure& procedure) {
  std::string order =
      procedure.order == PageOrder::LeftToRight ? "" : ", two pages to a side right to left";
  if (procedure.singlePass) {
    return std::string("a single pass, flipping on the ") +
           (procedure.flip == Flip::ShortEdge ? "short" : "long") + " edge" + order;
  }
  std::string text =
      "two duplex passes" + order + ", the stack " + paper::Describe(procedure.between);
  const bool* b = procedure.backwards;
  text += b[0] && b[1] ? ", pair backwards in both"
          : b[0]       ? ", pair backwards in the first"
          : b[1]       ? ", pair backwards in the second"
                       : "";
  return text;
}

// The user's printer: a one-sided one, or a two-sided one that prints one
// side at a time as `oneSided` does when asked to. Both have the page order
// that the driver starts with.
struct UsersPrinter {
  std::optional<TwoSidedPrinter> twoSided;
  OneSidedPrinter oneSided;
};

std::string Describe(const UsersPrinter& printer) {
  if (!printer.twoSided) return paper::Describe(printer.oneSided);
  return paper::Describe(*printer.twoSided) + "; one side at a time " +
         paper::Describe(printer.oneSided).substr(std::string("one-sided, ").size());
}

// ---------------------------------------------------------------------------
// The plug-in and the printer

using JobList = std::vector<std::vector<int>>;

// The print jobs of a document's pass as the plug-in hands them out: the
// sequence whole, or its batches one by one. Nothing when it refuses.
std::optional<JobList> DeliveredJobs(int pages, int blank, int16_t pass, bool backwards) {
  BookletSettings settings{};
  settings.pageCount = static_cast<int16_t>(pages);
  settings.blankPage = static_cast<int16_t>(blank);
  settings.needsBlank = pages % 4 != 0;
  settings.passMode = pass;
  settings.pairBackwards = backwards ? 1 : 0;
  Delivery delivered = BuildSequence(settings);
  if (delivered == Delivery::Refused) return std::nullopt;
  EXPECT_NE(delivered, Delivery::ClipboardRefused);
  std::vector<std::string> texts;
  if (settings.batchesPending) {
    for (int i = 0; i < settings.batchCount; ++i) texts.emplace_back(settings.batches[i]);
  } else {
    std::string whole;
    EXPECT_TRUE(standin::ReadClipboardText(&whole));
    texts.push_back(whole);
  }
  JobList jobs;
  for (const std::string& text : texts) {
    std::vector<int> numbers;
    for (const std::string& number : printing::Numbers(text)) numbers.push_back(std::stoi(number));
    jobs.push_back(numbers);
  }
  return jobs;
}

// DeliveredJobs, asked of the plug-in once per document, pass and pair
// order: every printer prints the same jobs.
const std::optional<JobList>& Jobs(int pages, int blank, int16_t pass, bool backwards) {
  static std::map<std::tuple<int, int, int16_t, bool>, std::optional<JobList>> delivered;
  auto key = std::make_tuple(pages, blank, pass, backwards);
  auto known = delivered.find(key);
  if (known != delivered.end()) return known->second;
  return delivered[key] = DeliveredJobs(pages, blank, pass, backwards);
}

// Prints a document by the procedure. Nothing when the plug-in refuses it;
// an empty pile when the paper ran out or paper was left over.
std::optional<Pile> PrintDocument(const UsersPrinter& printer, const Procedure& procedure,
                                  int pages, int blank) {
  Pile output;
  if (procedure.singlePass) {
    const auto& jobs = Jobs(pages, blank, SinglePass, false);
    if (!jobs) return std::nullopt;
    TwoSidedPrinter twoSided{printer.twoSided->delivery, procedure.flip, procedure.order};
    paper::PrintJobs(twoSided, *jobs, &output);
    return output;
  }
  const auto& fronts = Jobs(pages, blank, DuplexFirstPass, procedure.backwards[0]);
  const auto& backs = Jobs(pages, blank, DuplexSecondPass, procedure.backwards[1]);
  if (!fronts || !backs) return std::nullopt;
  OneSidedPrinter oneSided = printer.oneSided;
  oneSided.order = procedure.order;
  Pile tray = paper::FreshPaper(pages);
  if (!paper::PrintJobs(oneSided, *fronts, &tray, &output)) return Pile{};
  // Only the printed sheets go back into the tray.
  tray = paper::Turned(output, procedure.between);
  output.clear();
  if (!paper::PrintJobs(oneSided, *backs, &tray, &output)) return Pile{};
  if (!tray.empty()) return Pile{};
  return output;
}

// ---------------------------------------------------------------------------
// What the guide's phrases mean

const users_guide::Actions<Procedure> kActions = {
    // A printer that prints both sides.
    {"Print every score this way.", [](Procedure*) { return Next::Done; }},
    {"Set the page order to left to right, and print the trial again.",
     [](Procedure* p) {
       p->order = PageOrder::LeftToRight;
       return Next::TrialAgain;
     }},
    {"Choose the other edge to flip on, and print the trial again.",
     [](Procedure* p) {
       p->flip = p->flip == Flip::ShortEdge ? Flip::LongEdge : Flip::ShortEdge;
       return Next::TrialAgain;
     }},
    {"Print in two duplex passes, with printing on both sides turned off: see the next section.",
     [](Procedure*) { return Next::OneSideAtATime; }},
    // Between two duplex passes.
    {"as in the trial", [](Procedure*) { return Next::Done; }},
    {"as in the trial, with the page order set to left to right; print the trial again",
     [](Procedure* p) {
       p->order = PageOrder::LeftToRight;
       return Next::TrialAgain;
     }},
    {"as in the trial, then turned round",
     [](Procedure* p) {
       p->between = p->between + paper::kTurnedRound;
       return Next::Done;
     }},
    {"as it came out, not turned over; print the trial again",
     [](Procedure* p) {
       p->between = paper::kAsItIs;
       return Next::TrialAgain;
     }},
    // Pair backwards.
    {"in neither pass",
     [](Procedure* p) {
       *p->backwards = false, p->backwards[1] = false;
       return Next::Done;
     }},
    {"in both passes",
     [](Procedure* p) {
       p->backwards[0] = true, p->backwards[1] = true;
       return Next::Done;
     }},
    {"in the first pass only",
     [](Procedure* p) {
       p->backwards[0] = true, p->backwards[1] = false;
       return Next::Done;
     }},
    {"in the second pass only",
     [](Procedure* p) {
       p->backwards[0] = false, p->backwards[1] = true;
       return Next::Done;
     }},
};

// ---------------------------------------------------------------------------
// Following the guide

const std::vector<std::string> kTwoSidedTable = {"The folded trial shows", "What to do"};
using users_guide::kBackwardsTable;
using users_guide::kStackTable;

// The stack between the two passes of the duplex trial.
constexpr Turn kTrialTurn = paper::kOverShortEdge;

// The guide, with the tables that this test follows and what their last
// columns mean on paper. Its duplex trial turns the stack as this test does.
class Guide : public users_guide::Guide<Procedure> {
 public:
  Guide()
      : users_guide::Guide<Procedure>(kGuide, {kTwoSidedTable, kStackTable, kBackwardsTable},
                                      kActions) {
    std::ifstream in(kGuide);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("**" + paper::Describe(kTrialTurn) + "**"), std::string::npos)
        << "the guide's duplex trial does not put the stack back " << paper::Describe(kTrialTurn);
  }
};

// The 8-page trial, printed by the procedure without pair backwards.
TrialView PrintTrial(const UsersPrinter& printer, Procedure procedure) {
  procedure.backwards[0] = procedure.backwards[1] = false;
  std::optional<Pile> pile = PrintDocument(printer, procedure, 8, 8);
  EXPECT_TRUE(pile.has_value());
  return Look(pile.value_or(Pile{}));
}

// The two duplex passes that the guide's trial for printing one side at a
// time leads to, or nothing.
std::optional<Procedure> FollowDuplexTrial(const Guide& guide, const UsersPrinter& printer,
                                           std::string* log) {
  // The page order as the driver has it, even when the single-pass trial had
  // it set otherwise: the guide finds it in either trial.
  Procedure procedure;
  procedure.order = printer.oneSided.order;
  procedure.between = kTrialTurn;
  return users_guide::FollowTwoPassTrial<Procedure>(
      guide, procedure, [&](const Procedure& way) { return PrintTrial(printer, way); }, log);
}

// The single pass that the guide's trial for a two-sided printer leads to,
// or nothing when it sends the user to print one side at a time.
std::optional<Procedure> FollowSinglePassTrial(const Guide& guide, const UsersPrinter& printer,
                                               std::string* log, bool* lost) {
  Procedure procedure;
  procedure.order = printer.twoSided->order;
  procedure.singlePass = true;
  procedure.flip = printer.twoSided->flip;
  return users_guide::FollowSinglePassTrial<Procedure>(
      guide, kTwoSidedTable, procedure,
      [&](const Procedure& way) { return PrintTrial(printer, way); }, log, lost);
}

// A single pass, with some edge to flip on and some page order, that prints
// the trial right on this two-sided printer; nothing when none does.
std::optional<Procedure> SinglePassThatWorks(const UsersPrinter& printer) {
  for (Flip flip : {Flip::ShortEdge, Flip::LongEdge}) {
    for (PageOrder order : {PageOrder::LeftToRight, PageOrder::RightToLeft}) {
      Procedure procedure;
      procedure.singlePass = true;
      procedure.flip = flip;
      procedure.order = order;
      if (PrintTrial(printer, procedure).readsRight) return procedure;
    }
  }
  return std::nullopt;
}

struct Tally {
  int single = 0;
  int duplex = 0;
  int refused = 0;
};

// Every page count of 1 to kMostPages, each with the blank page at its end,
// on page 1 and in the middle (one document when no page is missing).
constexpr int kMostPages = 332;

// The sanitizer build, some twenty times slower, plays a sample of them on
// every printer: each page count of the first six sheets, every 16th, and
// those at either end of the single pass's and the duplex passes' limits.
// The native build plays them all.
#ifdef BOOKLET_SAMPLE_DOCUMENTS
bool Sampled(int pages) {
  return pages <= 24 || pages % 16 == 0 || (pages >= 177 && pages <= 184) || pages >= 329;
}
#else
bool Sampled(int) { return true; }
#endif

std::vector<std::pair<int, int>> Documents() {
  std::vector<std::pair<int, int>> documents;
  for (int pages = 1; pages <= kMostPages; ++pages) {
    if (!Sampled(pages)) continue;
    std::set<int> blanks = {pages};
    if (pages % 4 != 0) blanks.insert({1, (pages + 1) / 2});
    for (int blank : blanks) documents.emplace_back(pages, blank);
  }
  return documents;
}

// Follows the guide with this printer, then prints every document as the
// guide says: in a single pass where the trial led to one and the plug-in
// accepts it, in two duplex passes otherwise. Returns the first document
// that does not read right, or nothing.
std::optional<std::string> PrintEverything(const Guide& guide, const UsersPrinter& printer,
                                           Tally* tally, std::string* log) {
  std::optional<Procedure> single;
  if (printer.twoSided) {
    bool lost = false;
    single = FollowSinglePassTrial(guide, printer, log, &lost);
    if (lost) return "the guide leads nowhere";
    if (!single) {
      if (std::optional<Procedure> could = SinglePassThatWorks(printer)) {
        return "the guide sends to two duplex passes a printer that prints the trial right in " +
               Describe(*could);
      }
    }
  }
  std::optional<Procedure> duplex;
  bool duplexTried = false;
  for (auto [pages, blank] : Documents()) {
    std::optional<Pile> pile;
    const Procedure* used = nullptr;
    if (single) {
      used = &*single;
      pile = PrintDocument(printer, *single, pages, blank);
    }
    if (!pile) {
      // Too long for a single pass: the guide's duplex trial, once.
      if (!duplexTried) {
        duplexTried = true;
        duplex = FollowDuplexTrial(guide, printer, log);
      }
      if (!duplex) return "the guide leads to no way of printing two duplex passes";
      used = &*duplex;
      pile = PrintDocument(printer, *duplex, pages, blank);
    }
    std::string document = std::to_string(pages) + " pages, blank page " + std::to_string(blank) +
                           ", printed in " + Describe(*used);
    if (!pile) {
      ++tally->refused;
    } else if (!paper::ReadsRight(*pile, pages, blank)) {
      return document + ": the folded booklet does not read right";
    } else {
      ++(used->singlePass ? tally->single : tally->duplex);
    }
  }
  *log += single ? "; prints in " + Describe(*single) : "";
  *log += duplex ? "; prints in " + Describe(*duplex) : "";
  return std::nullopt;
}

// The printers of one run of the guide: the one-sided ones, or one kind of
// two-sided printer with each way of printing one side at a time; all of
// them with the driver's page order as `order` says. Every printer of the
// model is in one group.
struct PrinterGroup {
  PageOrder order;
  std::optional<TwoSidedPrinter> twoSided;
};

std::vector<PrinterGroup> EveryPrinterGroup() {
  std::vector<PrinterGroup> groups;
  for (PageOrder order : {PageOrder::LeftToRight, PageOrder::RightToLeft}) {
    groups.push_back({order, std::nullopt});
    for (const TwoSidedPrinter& twoSided : paper::AllTwoSidedPrinters()) {
      if (twoSided.order == order) groups.push_back({order, twoSided});
    }
  }
  return groups;
}

std::vector<UsersPrinter> Printers(const PrinterGroup& group) {
  std::vector<UsersPrinter> printers;
  for (const OneSidedPrinter& oneSided : paper::AllOneSidedPrinters()) {
    if (oneSided.order == group.order) printers.push_back({group.twoSided, oneSided});
  }
  return printers;
}

// How gtest and ctest show a group.
void PrintTo(const PrinterGroup& group, std::ostream* out) {
  if (group.twoSided) {
    *out << paper::Describe(*group.twoSided);
    return;
  }
  *out << "one-sided, two pages to a side "
       << (group.order == PageOrder::LeftToRight ? "left to right" : "right to left");
}

std::string Name(const testing::TestParamInfo<PrinterGroup>& info) {
  const PrinterGroup& group = info.param;
  std::string name = group.order == PageOrder::LeftToRight ? "LeftToRight_" : "RightToLeft_";
  if (!group.twoSided) return name + "OneSided";
  return name + (group.twoSided->delivery == paper::Delivery::FaceDown ? "FaceDown" : "FaceUp") +
         (group.twoSided->flip == Flip::ShortEdge ? "ShortEdge" : "LongEdge");
}

// Fresh stand-ins for the plug-in's delivery; a group of printers for the
// guide's test.
class PaperPath : public FreshStandins, public testing::WithParamInterface<PrinterGroup> {};

TEST_P(PaperPath, TheGuideGivesARightBookletOnEveryPrinter) {
  Guide guide;
  Tally all;
  for (const UsersPrinter& printer : Printers(GetParam())) {
    SCOPED_TRACE(Describe(printer));
    Tally tally;
    std::string log;
    std::optional<std::string> wrong = PrintEverything(guide, printer, &tally, &log);
    EXPECT_FALSE(wrong) << *wrong << "\n  the guide's way:" << log;
    EXPECT_GT(tally.single + tally.duplex, 0);
    all.single += tally.single;
    all.duplex += tally.duplex;
    all.refused += tally.refused;
    RecordProperty(Describe(printer), log.substr(2) + ": " + std::to_string(tally.single) +
                                          " documents in a single pass, " +
                                          std::to_string(tally.duplex) + " in duplex passes, " +
                                          std::to_string(tally.refused) + " refused");
  }
  RecordProperty("single", all.single);
  RecordProperty("duplex", all.duplex);
  RecordProperty("refused", all.refused);
}

// One test per group, so that ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(Printers, PaperPath, testing::ValuesIn(EveryPrinterGroup()), Name);

// The reader: the booklet that reads right does, and each thing that can go
// wrong with a sheet on its way makes it read wrong.
TEST_F(PaperPath, TheReaderTellsARightBookletFromAWrongOne) {
  for (int pages = 1; pages <= 40; ++pages) {
    SCOPED_TRACE(std::to_string(pages) + " pages");
    for (int blank : {pages, 1})
      EXPECT_TRUE(paper::ReadsRight(paper::Booklet(pages, blank), pages, blank));
    // The reader may turn the whole pile.
    for (Turn turn : {paper::kTurnedRound, paper::kOverShortEdge, paper::kOverLongEdge}) {
      EXPECT_TRUE(
          paper::ReadsRight(paper::Turned(paper::Booklet(pages, pages), turn), pages, pages));
    }
  }
  struct Fault {
    const char* what;
    std::function<void(Pile*)> put;
  };
  const Fault faults[] = {
      {"two sheets swapped", [](Pile* p) { std::swap((*p)[0], (*p)[1]); }},
      {"one sheet turned round",
       [](Pile* p) { (*p)[1].lies = (*p)[1].lies + paper::kTurnedRound; }},
      {"one sheet turned over",
       [](Pile* p) { (*p)[2].lies = (*p)[2].lies + paper::kOverShortEdge; }},
      {"a back upside down", [](Pile* p) { (*p)[0].faces[1][0].upsideDown = true; }},
      {"a side printed over another",
       [](Pile* p) { (*p)[1].faces[0].push_back((*p)[1].faces[1][0]); }},
      {"a back left empty", [](Pile* p) { (*p)[2].faces[1].clear(); }},
      {"a sheet missing", [](Pile* p) { p->pop_back(); }},
      {"a sheet too many", [](Pile* p) { p->push_back(paper::Sheet{}); }},
      {"the blank page in the wrong place", [](Pile* p) { (*p)[0].faces[0][0].side.left = 1; }},
  };
  for (const Fault& fault : faults) {
    SCOPED_TRACE(fault.what);
    Pile pile = paper::Booklet(10, 10);
    fault.put(&pile);
    EXPECT_FALSE(paper::ReadsRight(pile, 10, 10));
  }
}

// A one-sided printer takes its sheet from the top or the bottom of the
// tray, prints on the face that lies up or down there, and lays the sheet,
// kept or turned over, on top of the output; a tray that runs out says so.
TEST_F(PaperPath, AOneSidedPrinterMovesEachSheetFromTrayToOutput) {
  using enum paper::Feed;
  using enum paper::Path;
  using enum paper::PrintedFace;
  using paper::kAsItIs, paper::kOverLongEdge, paper::kOverShortEdge;
  struct Case {
    OneSidedPrinter printer;
    int taken;  // the mark of the sheet it takes: 101 top, 102 bottom
    int face;   // the face of that sheet it prints on: 0 A, 1 B
    paper::Side side;
    Turn lies;
  };
  // clang-format off
  const Case cases[] = {
      // printer                                               taken face side    lies
      {{TopSheet,    Up,   KeepsFaces},                         101,  0,   {1, 2}, kAsItIs},
      {{BottomSheet, Down, OverShortEdge},                      102,  1,   {1, 2}, kOverShortEdge},
      {{TopSheet,    Down, OverLongEdge},                       101,  1,   {1, 2}, kOverLongEdge},
      {{BottomSheet, Up,   KeepsFaces, PageOrder::RightToLeft}, 102,  0,   {2, 1}, kAsItIs},
  };
  // clang-format on
  // Each sheet carries its mark on face B, where a print on that face goes
  // over it.
  auto marked = [](int mark) {
    paper::Sheet sheet;
    sheet.faces[1].push_back(paper::Print{paper::Side{mark, 0}, false});
    return sheet;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(paper::Describe(c.printer));
    Pile tray = {marked(101), marked(102)};
    Pile output = {marked(103)};
    ASSERT_TRUE(paper::PrintJob(c.printer, {1, 2}, &tray, &output));
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_EQ(tray[0].faces[1][0].side.left, c.taken == 101 ? 102 : 101);
    ASSERT_EQ(output.size(), 2u);
    EXPECT_EQ(output[1].faces[1][0].side.left, 103);
    const paper::Sheet& printed = output[0];
    EXPECT_EQ(printed.faces[1][0].side.left, c.taken);
    const paper::Face& face = printed.faces[c.face];
    ASSERT_EQ(face.size(), c.face == 1 ? 2 : 1);
    EXPECT_EQ(face[face.size() - 1].side, c.side);
    EXPECT_FALSE(face[face.size() - 1].upsideDown);
    EXPECT_EQ(printed.lies, c.lies);
  }

  // Jobs one after another as one pass; a job that needs more sheets than
  // the tray holds prints what it can and says so.
  const OneSidedPrinter printer{BottomSheet, Up, OverShortEdge};
  Pile tray = paper::FreshPaper(3);
  Pile oneByOne;
  ASSERT_TRUE(paper::PrintJob(printer, {1, 2, 3}, &tray, &oneByOne));
  ASSERT_TRUE(paper::PrintJob(printer, {4}, &tray, &oneByOne));
  tray = paper::FreshPaper(3);
  Pile together;
  ASSERT_TRUE(paper::PrintJobs(printer, {{1, 2, 3}, {4}}, &tray, &together));
  EXPECT_TRUE(tray.empty());
  EXPECT_EQ(paper::Read(together), paper::Read(oneByOne));
  tray = paper::FreshPaper(1);
  Pile output;
  EXPECT_FALSE(paper::PrintJobs(printer, {{1, 2}, {3, 4}}, &tray, &output));
  EXPECT_TRUE(tray.empty());
  EXPECT_EQ(output.size(), 1u);
}

// A driver that places the two pages of a side right to left swaps the
// pages of every side. Face down, the trial then has page 8 on the cover and
// page 1 on the back; on the printer that is otherwise right it reads
// backwards, 8 to 1, and no booklet of more than one page reads right. Face
// up, page 1 is inside. Either way, and in the duplex trial on every
// one-sided printer, page 8 stands on the right of page 1, which no
// left-to-right printer shows.
TEST_F(PaperPath, PagesOfASidePlacedRightToLeft) {
  struct Case {
    std::vector<int> numbers;
    PageOrder order;
    std::vector<paper::Side> sides;
  };
  const Case cases[] = {
      // numbers       order                    sides, left page first
      {{8, 1, 2, 7}, PageOrder::LeftToRight, {{8, 1}, {2, 7}}},
      {{8, 1, 2, 7}, PageOrder::RightToLeft, {{1, 8}, {7, 2}}},
      {{4, 1, 2}, PageOrder::LeftToRight, {{4, 1}, {2, 0}}},
      {{4, 1, 2}, PageOrder::RightToLeft, {{1, 4}, {0, 2}}},
      {{}, PageOrder::RightToLeft, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.numbers));
    EXPECT_EQ(paper::Sides(c.numbers, c.order), c.sides);
  }

  const std::vector<int> trial = {8, 1, 2, 7, 6, 3, 4, 5};
  std::vector<paper::Page> backwards;
  for (int page = 8; page >= 1; --page) backwards.push_back({page, false});
  const Turn turns[] = {paper::kAsItIs, paper::kTurnedRound, paper::kOverShortEdge,
                        paper::kOverLongEdge};
  for (const TwoSidedPrinter& printer : paper::AllTwoSidedPrinters()) {
    SCOPED_TRACE(paper::Describe(printer));
    Pile pile;
    paper::PrintJob(printer, trial, &pile);
    TrialView view = Look(pile);
    bool rightToLeft = printer.order == PageOrder::RightToLeft;
    EXPECT_EQ(view.eightRightOfOne, rightToLeft);
    if (!rightToLeft) continue;
    EXPECT_FALSE(view.readsRight);
    EXPECT_FALSE(view.pageOneOnCover);
    // Face down, the pile folds with page 8 on the cover, upright, and
    // page 1 on the back.
    bool faceDown = printer.delivery == paper::Delivery::FaceDown;
    EXPECT_EQ(
        std::any_of(
            std::begin(turns), std::end(turns),
            [&](Turn turn) {
              std::vector<paper::Page> read = paper::Read(paper::Turned(pile, turn));
              return read.front() == paper::Page{8, false} && read.back() == paper::Page{1, false};
            }),
        faceDown);
    bool faceDownShortEdge = faceDown && printer.flip == Flip::ShortEdge;
    EXPECT_EQ(std::any_of(std::begin(turns), std::end(turns),
                          [&](Turn turn) { return paper::ReadsAs(pile, turn, backwards); }),
              faceDownShortEdge);
    if (!faceDownShortEdge) continue;
    for (int pages = 1; pages <= 40; ++pages) {
      SCOPED_TRACE(std::to_string(pages) + " pages");
      Pile booklet;
      paper::PrintJobs(printer, *Jobs(pages, pages, SinglePass, false), &booklet);
      EXPECT_EQ(paper::ReadsRight(booklet, pages, pages), pages == 1);
    }
  }

  // The duplex trial shows it too, however the stack went back in: even
  // where the second pass went onto page 1's side.
  for (const OneSidedPrinter& printer : paper::AllOneSidedPrinters()) {
    SCOPED_TRACE(paper::Describe(printer));
    for (Turn between : turns) {
      Procedure procedure;
      procedure.order = printer.order;
      procedure.between = between;
      TrialView view = PrintTrial({std::nullopt, printer}, procedure);
      EXPECT_EQ(view.eightRightOfOne, printer.order == PageOrder::RightToLeft);
    }
  }
}

// The printer alone, in a single pass: what the guide says of two-sided
// printers and of "Pair backwards".
TEST_F(PaperPath, TwoSidedPrintersInASinglePass) {
  for (const TwoSidedPrinter& printer : paper::AllTwoSidedPrinters()) {
    SCOPED_TRACE(paper::Describe(printer));
    for (int pages = 5; pages <= 120; ++pages) {
      SCOPED_TRACE(std::to_string(pages) + " pages");
      Pile piles[2];  // forwards, backwards
      for (bool reversed : {false, true}) {
        auto jobs = Jobs(pages, pages, SinglePass, reversed);
        ASSERT_TRUE(jobs);
        for (const auto& job : *jobs) paper::PrintJob(printer, job, &piles[reversed]);
      }
      const Pile& forwards = piles[0];
      const Pile& backwards = piles[1];
      // Right only face down, flipping on the short edge and with the pages
      // of a side left to right; face up, the sheets come last on top
      // whether the pairs go backwards or not.
      bool right = printer.delivery == paper::Delivery::FaceDown &&
                   printer.flip == Flip::ShortEdge && printer.order == PageOrder::LeftToRight;
      EXPECT_EQ(paper::ReadsRight(forwards, pages, pages), right);
      EXPECT_EQ(paper::ReadsRight(backwards, pages, pages), right);
      // Backwards gives the same booklet with the pile turned over.
      std::vector<paper::Page> read = paper::Read(backwards);
      EXPECT_TRUE(read == paper::Read(paper::Turned(forwards, paper::kOverShortEdge)) ||
                  read == paper::Read(paper::Turned(forwards, paper::kOverLongEdge)));
    }
  }
}

// In a duplex pass, "Pair backwards" prints the sheets last first: the
// first side of the pass goes on the booklet's last sheet.
TEST_F(PaperPath, PairBackwardsPrintsADuplexPassLastSheetFirst) {
  for (int pages : {5, 8, 10, 40, 101, 332}) {
    Pile booklet = paper::Booklet(pages, pages);
    for (int16_t pass : {DuplexFirstPass, DuplexSecondPass}) {
      SCOPED_TRACE(std::to_string(pages) + " pages, pass " + std::to_string(pass));
      for (bool backwards : {false, true}) {
        std::vector<int> first = Jobs(pages, pages, pass, backwards)->front();
        const paper::Sheet& sheet = backwards ? booklet.back() : booklet.front();
        EXPECT_EQ(paper::Sides(first).front(),
                  sheet.faces[pass == DuplexFirstPass ? 0 : 1][0].side);
      }
    }
  }
}

}  // namespace
