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

#include "paper_path.h"
#include "pdf_reader.h"
#include "score_maker.h"
#include "test_folder.h"
#include "test_scores.h"

namespace {

namespace fs = std::filesystem;
using paper::Pile;
using paper::PlacedSide;
using paper::Turn;

// ---------------------------------------------------------------------------
// Booklet PDFs of a score, made, checked and read once for each set of
// options

enum class Pass { Single, First, Second };

struct Options {
  Pass pass = Pass::Single;
  bool backwards = false;
  bool otherEdge = false;
  int signature = 0;  // sheets to a booklet; 0 for one booklet
  friend auto operator<=>(const Options&, const Options&) = default;
};

std::vector<std::string> Arguments(const Options& options) {
  static const char* const kPasses[] = {"single", "first", "second"};
  std::vector<std::string> args = {"--pass", kPasses[static_cast<int>(options.pass)]};
  if (options.backwards) args.push_back("--backwards");
  if (options.otherEdge) args.push_back("--other-edge");
  if (options.signature > 0) {
    args.push_back("--signature");
    args.push_back(std::to_string(options.signature));
  }
  return args;
}

std::string Describe(const Options& options) {
  std::string text;
  for (const std::string& arg : Arguments(options)) text += " " + arg;
  return text.substr(1);
}

// How a score marks its pages' numbers and which way they stand up.
enum class Marks {
  TopAndFoot,  // "N3" at the top, "F3" at the foot (the tests' scores)
  Trial,       // the trial's number large in the middle, "trial page 3 of 8" at the foot
};

// The trial's pages, read as the tests' scores are: each page's large number
// and the number of its foot line ("trial page 3 of 8") become "N3" and
// "F3", and the rest is dropped.
reader::TextPage AsTopAndFoot(const reader::TextPage& page) {
  reader::TextPage marked = page;
  marked.words.clear();
  auto numeric = [](const std::string& text) {
    return !text.empty() &&
           std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
  };
  for (size_t i = 0; i < page.words.size(); ++i) {
    reader::Word word = page.words[i];
    if (!numeric(word.text)) continue;
    if (word.yMax - word.yMin > 50) {
      word.text = "N" + word.text;
    } else if (i > 0 && page.words[i - 1].text == "page") {
      word.text = "F" + word.text;
    } else {
      continue;
    }
    marked.words.push_back(word);
  }
  return marked;
}

// A score and the booklet PDFs made of it.
class Score {
 public:
  Score(std::string name, fs::path file, fs::path folder, Marks marks = Marks::TopAndFoot)
      : name_(std::move(name)), file_(std::move(file)), folder_(std::move(folder)), marks_(marks) {
    std::vector<reader::TextPage> pages = reader::ReadText(file_);
    pages_ = static_cast<int>(pages.size());
    // The sheet, unless --paper names one: the first page's visible box (its
    // TrimBox, else its CropBox), turned landscape.
    const double* trim = pages[0].trimBox;
    double width = trim[2] - trim[0];
    double height = trim[3] - trim[1];
    paper_ = {std::max(width, height), std::min(width, height)};
  }

  const std::string& name() const { return name_; }
  int pages() const { return pages_; }

  // The sheets of each booklet that these options print the score as.
  std::vector<int> Booklets(int signature) const {
    int each = signature > 0 ? 4 * signature : 4 * ((pages_ + 3) / 4);
    std::vector<int> sheets;
    for (int first = 1; first <= pages_; first += each) {
      sheets.push_back((std::min(each, pages_ - first + 1) + 3) / 4);
    }
    return sheets;
  }

  // The sides of the booklet PDF that the options make, as the reader reads
  // them. Made, checked and read the first time they are asked for; a
  // failure of the command or of a check fails the test.
  const std::vector<PlacedSide>& Sides(const Options& options) {
    auto known = sides_.find(options);
    if (known != sides_.end()) return known->second;
    std::vector<PlacedSide>& sides = sides_[options];
    SCOPED_TRACE(name_ + ": booklet pdf " + Describe(options));
    fs::path out = folder_ / (name_ + "-" + std::to_string(sides_.size()) + ".pdf");
    std::vector<std::string> args = {"pdf", file_.string(), "-o", out.string()};
    for (const std::string& arg : Arguments(options)) args.push_back(arg);
    BookletRun run = RunBookletCommand(args);
    EXPECT_EQ(run.status, 0) << run.err;
    if (run.status != 0) return sides;
    EXPECT_EQ(QpdfCheck(out), "");
    sides = Read(out, options);
    return sides;
  }

 private:
  // Reads the booklet: every page a landscape side of the sheet, every
  // score page on it upright, or upside down on the backs that
  // --other-edge turned, and as many sides as the pass prints.
  std::vector<PlacedSide> Read(const fs::path& out, const Options& options) {
    std::vector<reader::TextPage> pages = reader::ReadText(out);
    int sheets = 0;
    for (int count : Booklets(options.signature)) sheets += count;
    EXPECT_EQ(pages.size(),
              static_cast<size_t>(options.pass == Pass::Single ? 2 * sheets : sheets));
    std::vector<PlacedSide> sides;
    int wrong = 0;
    for (size_t i = 0; i < pages.size(); ++i) {
      const reader::TextPage& page = pages[i];
      std::string where = "side " + std::to_string(i + 1) + " of " + out.filename().string();
      if (page.rotate != 0 || page.mediaBox[0] != 0 || page.mediaBox[1] != 0 ||
          std::fabs(page.width - paper_.first) > 0.02 ||
          std::fabs(page.height - paper_.second) > 0.02) {
        ADD_FAILURE() << where << " is not a " << paper_.first << " x " << paper_.second
                      << " sheet with MediaBox [0 0 W H] and no /Rotate: " << page.width << " x "
                      << page.height << ", /Rotate " << page.rotate << ", MediaBox from "
                      << page.mediaBox[0] << " " << page.mediaBox[1];
      }
      reader::ReadSide read =
          reader::ReadAsSide(marks_ == Marks::Trial ? AsTopAndFoot(page) : page);
      // A back is every side of the second pass, and every second side of
      // a single pass: the second of each sheet, or with --backwards the
      // first.
      bool back = options.pass == Pass::Second ||
                  (options.pass == Pass::Single && (i % 2 == 1) != options.backwards);
      bool turned = options.otherEdge && back;
      const reader::Placed* halves[] = {&read.left, &read.right};
      for (const reader::Placed* half : halves) {
        if (half->number != 0 && half->upsideDown != turned) {
          read.problems.push_back("page " + std::to_string(half->number) + " stands " +
                                  (half->upsideDown ? "upside down" : "upright") + " on a " +
                                  (back ? "back" : "front"));
        }
      }
      if (!read.problems.empty() && ++wrong <= 5) {
        ADD_FAILURE() << where << ": " << testing::PrintToString(read.problems);
      }
      // The printer prints the side as it is: turned when its pages stand
      // upside down (an empty side as the options say). What stands on the
      // right of a turned side was its left page.
      bool upsideDown = read.left.number != 0    ? read.left.upsideDown
                        : read.right.number != 0 ? read.right.upsideDown
                                                 : turned;
      paper::Side side = upsideDown ? paper::Side{read.right.number, read.left.number}
                                    : paper::Side{read.left.number, read.right.number};
      sides.push_back(PlacedSide{side, upsideDown});
    }
    return sides;
  }

  std::string name_;
  fs::path file_;
  fs::path folder_;
  Marks marks_;
  int pages_ = 0;
  std::pair<double, double> paper_;
  std::map<Options, std::vector<PlacedSide>> sides_;
};

// ---------------------------------------------------------------------------
// Printers and the ways of printing a booklet PDF on them

// What the user does: a single pass on a printer that prints both sides, or
// two passes of one side each with the stack put back between them.
struct Procedure {
  bool singlePass = true;
  bool backwards[2] = {false, false};  // of the single pass, or of each pass
  bool otherEdge = false;              // of the single pass, or of the second
  Turn between;                        // the stack, between two passes
};

std::string Describe(const Procedure& procedure) {
  if (procedure.singlePass) {
    return std::string("a single pass") + (procedure.backwards[0] ? ", --backwards" : "") +
           (procedure.otherEdge ? ", --other-edge" : "");
  }
  return std::string("--pass first") + (procedure.backwards[0] ? " --backwards" : "") +
         ", the stack " + paper::Describe(procedure.between) + ", --pass second" +
         (procedure.backwards[1] ? " --backwards" : "") +
         (procedure.otherEdge ? " --other-edge" : "");
}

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

// A printer of the model: two-sided, printing a single pass, or one that
// prints one side at a time.
struct Printer {
  std::optional<paper::TwoSidedPrinter> twoSided;
  paper::OneSidedPrinter oneSided{};
};

std::string Describe(const Printer& printer) {
  return printer.twoSided ? paper::Describe(*printer.twoSided) : paper::Describe(printer.oneSided);
}

// Every printer of the model. For a PDF, one page to a side, the driver's
// page order for two pages to a side does not apply; the printers differ
// in it all the same.
std::vector<Printer> EveryPrinter() {
  std::vector<Printer> printers;
  for (const paper::TwoSidedPrinter& printer : paper::AllTwoSidedPrinters()) {
    printers.push_back({printer, {}});
  }
  for (const paper::OneSidedPrinter& printer : paper::AllOneSidedPrinters()) {
    printers.push_back({std::nullopt, printer});
  }
  return printers;
}

// Prints the score's booklets by the procedure; an empty pile when the
// paper ran out or was left over.
Pile Print(const Printer& printer, const Procedure& procedure, Score& score, int signature) {
  Pile output;
  if (procedure.singlePass) {
    Options options{Pass::Single, procedure.backwards[0], procedure.otherEdge, signature};
    paper::PrintSides(*printer.twoSided, score.Sides(options), &output);
    return output;
  }
  int sheets = 0;
  for (int count : score.Booklets(signature)) sheets += count;
  Pile tray = paper::FreshPaper(sheets);
  Options fronts{Pass::First, procedure.backwards[0], false, signature};
  if (!paper::PrintSides(printer.oneSided, score.Sides(fronts), &tray, &output)) return {};
  // Only the printed sheets go back into the tray.
  tray = paper::Turned(output, procedure.between);
  output.clear();
  Options backs{Pass::Second, procedure.backwards[1], procedure.otherEdge, signature};
  if (!paper::PrintSides(printer.oneSided, score.Sides(backs), &tray, &output)) return {};
  if (!tray.empty()) return {};
  return output;
}

bool ReadsRight(const Pile& pile, const Score& score, int signature) {
  return paper::TurnToReadStacked(pile, score.pages(), score.Booklets(signature)).has_value();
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
    fs::path folder = fs::path(PDF_TEST_WORK_DIR) / "procedures" / std::to_string(getpid());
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

std::function<fs::path(const fs::path&)> Made(std::vector<scores::PageSpec> pages) {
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
     [](const fs::path&) { return scores::EngravedScore(PDF_TEST_WORK_DIR); },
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
    for (Pass pass : {Pass::Single, Pass::First, Pass::Second}) {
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
