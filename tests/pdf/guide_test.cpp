// The guide's section on PDF scores, played on every kind of printer. A user
// with some printer makes the trial score and its booklet with the command,
// as docs/printing.md says, prints the booklet one page to a side, folds and
// reads it, and does what the section's table says; on a printer that prints
// one side at a time, what the duplex trial's tables say, with --backwards
// for "pair backwards". Then every score is printed that way, and must fold
// into a booklet that reads 1, 2, 3, ... . The tables are read from the
// guide itself; the booklet PDFs are read back by the independent reader and
// printed through the paper-path model.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "booklet_printing.h"
#include "guide_tables.h"
#include "paper_path.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

using namespace pdf_printing;
using paper::Flip;
using users_guide::Look;
using users_guide::Next;
using users_guide::TrialView;

const fs::path kGuide = fs::path(BOOKLET_SOURCE_DIR) / "docs" / "printing.md";

const std::vector<std::string> kPdfTable = {"The printed, folded trial shows", "What to do"};
using users_guide::kBackwardsTable;
using users_guide::kStackTable;

// What the user does with booklet PDFs: the booklets' options and the hands
// between two passes, and on a printer of both sides the edge it flips on,
// which the printer may not let the user choose.
struct Way {
  Procedure procedure;
  Flip flip = Flip::ShortEdge;
  bool flipFixed = false;  // the printer flips on `flip` only
};

std::string Describe(const Way& way) {
  if (!way.procedure.singlePass) return Describe(way.procedure);
  return Describe(way.procedure) + ", flipping on the " +
         (way.flip == Flip::ShortEdge ? "short" : "long") + " edge";
}

Next TrialAgainThenOtherEdge(Way* way) {
  if (way->flipFixed) {
    way->procedure.otherEdge = !way->procedure.otherEdge;
  } else {
    way->flip = way->flip == Flip::ShortEdge ? Flip::LongEdge : Flip::ShortEdge;
  }
  return Next::TrialAgain;
}

// What the phrases of the last columns make the user do. The duplex
// trial's tables are the plug-in's own; for a booklet PDF, pair backwards in
// a pass is --backwards for that pass's booklet.
const users_guide::Actions<Way> kActions = {
    // A printer that prints both sides.
    {"Print every booklet this way.", [](Way*) { return Next::Done; }},
    {"Flip on the other edge; if the printer flips only on the long edge, make the booklet "
     "again with --other-edge. Print the trial again.",
     TrialAgainThenOtherEdge},
    {"Print in two passes, one side at a time: see below.",
     [](Way*) { return Next::OneSideAtATime; }},
    // Between the two passes.
    {"as in the trial", [](Way*) { return Next::Done; }},
    {"as in the trial, then turned round",
     [](Way* w) {
       w->procedure.between = w->procedure.between + paper::kTurnedRound;
       return Next::Done;
     }},
    {"as it came out, not turned over; print the trial again",
     [](Way* w) {
       w->procedure.between = paper::kAsItIs;
       return Next::TrialAgain;
     }},
    // The guide says that this row cannot come up with a booklet PDF.
    {"as in the trial, with the page order set to left to right; print the trial again",
     [](Way*) {
       ADD_FAILURE() << "a booklet PDF showed page 8 to the right of page 1";
       return Next::TrialAgain;
     }},
    // Pair backwards.
    {"in neither pass",
     [](Way* w) {
       w->procedure.backwards[0] = w->procedure.backwards[1] = false;
       return Next::Done;
     }},
    {"in both passes",
     [](Way* w) {
       w->procedure.backwards[0] = w->procedure.backwards[1] = true;
       return Next::Done;
     }},
    {"in the first pass only",
     [](Way* w) {
       w->procedure.backwards[0] = true, w->procedure.backwards[1] = false;
       return Next::Done;
     }},
    {"in the second pass only",
     [](Way* w) {
       w->procedure.backwards[0] = false, w->procedure.backwards[1] = true;
       return Next::Done;
     }},
};

// The stack between the two passes of the duplex trial, as the guide says.
constexpr Turn kTrialTurn = paper::kOverShortEdge;

// Prints the score's booklet in this way on the user's printer.
Pile PrintWay(const UsersPrinter& users, const Way& way, Score& score, int signature) {
  Printer printer = users.printer;
  if (printer.twoSided) printer.twoSided->flip = way.flip;
  return Print(printer, way.procedure, score, signature);
}

// The folded trial, printed in this way.
TrialView PrintTrial(const UsersPrinter& users, Way way, Score& trial) {
  way.procedure.backwards[0] = way.procedure.backwards[1] = false;
  return Look(PrintWay(users, way, trial, 0));
}

using Guide = users_guide::Guide<Way>;

// The single pass that the section's table leads to on a printer of both
// sides, or nothing when it sends the user to two passes; `lost` when it
// leads nowhere.
std::optional<Way> FollowSinglePass(const Guide& guide, const UsersPrinter& users, Score& trial,
                                    std::string* log, bool* lost) {
  Way way;
  way.flipFixed = users.flipFixed;
  way.flip = users.flipFixed ? users.printer.twoSided->flip : Flip::ShortEdge;
  return users_guide::FollowSinglePassTrial<Way>(
      guide, kPdfTable, way, [&](const Way& w) { return PrintTrial(users, w, trial); }, log, lost);
}

// The two passes that the duplex trial's tables lead to, or nothing.
std::optional<Way> FollowTwoPasses(const Guide& guide, const UsersPrinter& users, Score& trial,
                                   std::string* log) {
  Way way;
  way.procedure.singlePass = false;
  way.procedure.between = kTrialTurn;
  return users_guide::FollowTwoPassTrial<Way>(
      guide, way, [&](const Way& w) { return PrintTrial(users, w, trial); }, log);
}

// A single pass that prints the trial right on this printer of both sides,
// with any edge it can flip on and any options; nothing when none does.
std::optional<Way> SinglePassThatWorks(const UsersPrinter& users, Score& trial) {
  for (Flip flip : {Flip::ShortEdge, Flip::LongEdge}) {
    if (users.flipFixed && flip != users.printer.twoSided->flip) continue;
    for (bool otherEdge : {false, true}) {
      Way way;
      way.flip = flip;
      way.procedure.otherEdge = otherEdge;
      if (PrintTrial(users, way, trial).readsRight) return way;
    }
  }
  return std::nullopt;
}

TEST(PdfGuide, LeadsEveryPrinterToARightBooklet) {
  Guide guide(kGuide, {kPdfTable, kStackTable, kBackwardsTable}, kActions);
  {
    std::ifstream in(kGuide);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("**" + paper::Describe(kTrialTurn) + "**"), std::string::npos);
  }
  Scores scores(TestFolder());
  for (const UsersPrinter& users : EveryUsersPrinter()) {
    SCOPED_TRACE(Describe(users));
    std::string log;
    std::optional<Way> way;
    if (users.printer.twoSided) {
      bool lost = false;
      way = FollowSinglePass(guide, users, scores.trial(), &log, &lost);
      ASSERT_FALSE(lost) << "the guide leads nowhere:" << log;
      if (!way) {
        std::optional<Way> could = SinglePassThatWorks(users, scores.trial());
        EXPECT_FALSE(could) << "the guide sends to two passes a printer that prints the trial "
                               "right in "
                            << Describe(*could) << ":" << log;
      }
    }
    if (!way) way = FollowTwoPasses(guide, users, scores.trial(), &log);
    ASSERT_TRUE(way) << "the guide leads to no way of printing:" << log;
    for (const auto& score : scores.documents()) {
      for (int signature : {0, 2}) {
        Pile pile = PrintWay(users, *way, *score, signature);
        EXPECT_TRUE(ReadsRight(pile, *score, signature))
            << score->name() << (signature ? ", --signature 2" : "") << ", printed in "
            << Describe(*way)
            << ": the folded booklets do not read 1, 2, 3, ...\n  the guide's way:" << log;
      }
    }
    RecordProperty(Describe(users), log.substr(2) + "; prints in " + Describe(*way));
  }
}

}  // namespace
