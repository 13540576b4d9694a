// The booklet PDF on every printer. `booklet pdf` makes booklets of scores
// of every kind (sizes, turned pages, crop and trim boxes, one page, two,
// thousands, a score engraved by LilyPond, the trial), in every pass, both
// ways round, with the backs turned for the long edge, as one booklet or as
// signatures. An independent reader (pdftotext) tells which page stands in
// each half of every side and which way up; every page must stand upright,
// or upside down exactly on the backs that --other-edge turned. Then those
// sides go through the paper-path model on every kind of printer, by the
// procedure that prints the 8-page score right on that printer, and every
// score must fold into booklets that read 1, 2, 3, ... .
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

#include "booklet_printing.h"
#include "paper_path.h"
#include "pdf_reader.h"
#include "score_maker.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

using namespace pdf_printing;

namespace fs = std::filesystem;
using paper::Pile;
using paper::PlacedSide;
using paper::Turn;

std::vector<Procedure> SinglePasses() {
  std::vector<Procedure> procedures;
  for (bool otherEdge : {false, true}) {
    for (bool backwards : {false, true}) {
      Procedure procedure;
      procedure.backwards[0] = backwards;
      procedure.otherEdge = otherEdge;
      procedures.push_back(procedure);
    }
  }
  return procedures;
}

std::vector<Procedure> TwoPasses() {
  std::vector<Procedure> procedures;
  for (Turn between :
       {paper::kOverShortEdge, paper::kOverLongEdge, paper::kAsItIs, paper::kTurnedRound}) {
    for (bool otherEdge : {false, true}) {
      for (int backwards = 0; backwards < 4; ++backwards) {
        Procedure procedure;
        procedure.singlePass = false;
        procedure.between = between;
        procedure.otherEdge = otherEdge;
        procedure.backwards[0] = backwards & 1;
        procedure.backwards[1] = backwards & 2;
        procedures.push_back(procedure);
      }
    }
  }
  return procedures;
}

// Whether the printer must have a way of printing a booklet PDF: every
// printer of one side at a time (two passes), and every printer of both
// sides that delivers face down (a single pass). One that delivers face up
// prints one side at a time as one of the others does.
bool NeedsAWay(const Printer& printer) {
  return !printer.twoSided || printer.twoSided->delivery == paper::Delivery::FaceDown;
}

// The procedure that prints the 8-page score right on each printer, found
// by trying them all in turn: a single pass on a printer that prints both
// sides, two passes on one that prints a side at a time. Nothing for a
// printer where none does.
const std::vector<std::optional<Procedure>>& Procedures() {
  static const std::vector<std::optional<Procedure>> found = [] {
    fs::path folder = fs::path(BOOKLET_TEST_WORK_DIR) / "procedures" / std::to_string(getpid());
    fs::create_directories(folder);
    scores::WriteScore(folder / "eight.pdf", scores::A4Pages(8));
    Score eight("eight", folder / "eight.pdf", folder);
    std::vector<std::optional<Procedure>> procedures;
    for (const Printer& printer : EveryPrinter()) {
      procedures.emplace_back();
      for (const Procedure& procedure : printer.twoSided ? SinglePasses() : TwoPasses()) {
        if (ReadsRight(Print(printer, procedure, eight, 0), eight, 0)) {
          procedures.back() = procedure;
          break;
        }
      }
    }
    fs::remove_all(folder);
    return procedures;
  }();
  return found;
}

// Prints each of the score's documents (the score as one booklet, or in
// signatures of so many sheets) on every printer by its procedure, and
// requires booklets that read right. A single pass reads right backwards
// too: the same booklets, the pile turned over.
void PrintOnEveryPrinter(Score& score, const std::vector<int>& signatures) {
  const std::vector<Printer> printers = EveryPrinter();
  const std::vector<std::optional<Procedure>>& procedures = Procedures();
  for (int signature : signatures) {
    std::string document =
        score.name() + (signature > 0 ? ", --signature " + std::to_string(signature) : "");
    for (size_t i = 0; i < printers.size(); ++i) {
      if (!procedures[i]) {
        EXPECT_FALSE(NeedsAWay(printers[i]))
            << "no way of printing the 8-page score right on the printer " << Describe(printers[i]);
        continue;
      }
      std::vector<Procedure> ways = {*procedures[i]};
      if (ways[0].singlePass) {
        ways.push_back(ways[0]);
        ways[1].backwards[0] = !ways[1].backwards[0];
      }
      for (const Procedure& way : ways) {
        Pile pile = Print(printers[i], way, score, signature);
        EXPECT_TRUE(ReadsRight(pile, score, signature))
            << document << " on the printer " << Describe(printers[i]) << ", printed in "
            << Describe(way) << ": the folded booklets do not read 1, 2, 3, ...";
      }
    }
  }
}

// Every printer that prints both sides and delivers face down has a single
// pass that works (with the backs turned where it flips on the long edge);
// every printer prints a booklet in two passes of one side each.
TEST(BookletPdf, EveryPrinterHasAWayToPrintIt) {
  const std::vector<Printer> printers = EveryPrinter();
  for (size_t i = 0; i < printers.size(); ++i) {
    const Printer& printer = printers[i];
    SCOPED_TRACE(Describe(printer));
    const std::optional<Procedure>& procedure = Procedures()[i];
    EXPECT_TRUE(procedure || !NeedsAWay(printer)) << "no way prints the 8-page score right";
    // A single pass turns the backs exactly where the printer flips on the
    // long edge.
    if (procedure && procedure->singlePass) {
      EXPECT_EQ(procedure->otherEdge, printer.twoSided->flip == paper::Flip::LongEdge);
    }
    RecordProperty(Describe(printer), procedure ? Describe(*procedure) : "two passes, as below");
  }
}

// ---------------------------------------------------------------------------
// The scores

struct ScoreCase {
  const char* name;
  std::function<fs::path(const fs::path& folder)> make;
  std::vector<int> signatures;  // 0: one booklet
  Marks marks = Marks::TopAndFoot;
};

std::function<fs::path(const fs::path&)> Made(std::vector<scores::PageShape> pages) {
  return [pages](const fs::path& folder) {
    fs::path file = folder / "score.pdf";
    scores::WriteScore(file, pages);
    return file;
  };
}

void PrintTo(const ScoreCase& score, std::ostream* out) { *out << score.name; }

// A score of thousands of pages; a few hundred under the sanitizers.
#ifdef PDF_TEST_FEWER_PAGES
constexpr int kThousands = 401;
#else
constexpr int kThousands = 2501;
#endif

const ScoreCase kScores[] = {
    {"A4_8_pages", Made(scores::A4Pages(8)), {0}},
    {"A4_45_pages", Made(scores::A4Pages(45)), {0, 1, 3, 5}},
    {"letter_10_pages", Made(scores::LetterPages(10)), {0, 2}},
    {"mixed_sizes_13_pages", Made(scores::MixedSizes(13)), {0, 1}},
    {"turned_11_pages", Made(scores::TurnedPages(11)), {0, 3}},
    {"cropped_6_pages", Made(scores::CroppedPages(6)), {0}},
    {"trimmed_7_pages", Made(scores::TrimmedPages(7)), {0, 1}},
    {"one_page", Made(scores::A4Pages(1)), {0, 1}},
    {"two_pages", Made(scores::A4Pages(2)), {0}},
    {"thousands_of_pages_as_one_booklet", Made(scores::A4Pages(kThousands)), {0}},
    {"thousands_of_pages_in_signatures", Made(scores::A4Pages(kThousands)), {5}},
    {"engraved_by_LilyPond",
     [](const fs::path&) { return scores::EngravedScore(BOOKLET_TEST_WORK_DIR); },
     {0, 3}},
    {"trial",
     [](const fs::path& folder) {
       fs::path file = folder / "trial.pdf";
       BookletRun run = RunBookletCommand({"trial", "-o", file.string()});
       EXPECT_EQ(run.status, 0) << run.err;
       return file;
     },
     {0},
     Marks::Trial},
};

class Placement : public testing::TestWithParam<ScoreCase> {};

TEST_P(Placement, EveryPageStandsUprightAndTheBookletReadsRightOnEveryPrinter) {
  const ScoreCase& c = GetParam();
  fs::path folder = TestFolder();
  Score score(c.name, c.make(folder), folder, c.marks);
  // Every pass, both ways round, with and without the backs turned: each
  // booklet PDF is read and its pages checked, whether a printer below
  // needs it or not. (Of a score of thousands of pages, only those that the
  // printers need.)
  for (int signature : score.pages() < 100 ? c.signatures : std::vector<int>{}) {
    for (PassArg pass : {PassArg::Single, PassArg::First, PassArg::Second}) {
      for (bool backwards : {false, true}) {
        for (bool otherEdge : {false, true}) score.Sides({pass, backwards, otherEdge, signature});
      }
    }
  }
  PrintOnEveryPrinter(score, c.signatures);
}

std::string Name(const testing::TestParamInfo<ScoreCase>& score) { return score.param.name; }

// One test for each score, so that ctest runs them side by side.
INSTANTIATE_TEST_SUITE_P(Scores, Placement, testing::ValuesIn(kScores), Name);

}  // namespace
