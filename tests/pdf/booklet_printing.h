// Booklet PDFs of the tests' scores, made by `booklet pdf`, read back by the
// independent reader (pdf_reader.h) and printed through the paper-path model:
// what the placement test (placement_test.cpp), the guide's test
// (guide_test.cpp) and the trial on a printer (printer_session_test.cpp)
// share.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "paper_path.h"
#include "pdf_reader.h"
#include "test_scores.h"

namespace pdf_printing {

namespace fs = std::filesystem;
using paper::Pile;
using paper::PlacedSide;
using paper::Turn;

// ---------------------------------------------------------------------------
// Booklet PDFs of a score, made, checked and read once for each set of
// options

enum class PassArg { Single, First, Second };

struct Options {
  PassArg pass = PassArg::Single;
  bool backwards = false;
  bool otherEdge = false;
  int signature = 0;  // sheets to a booklet; 0 for one booklet
  friend auto operator<=>(const Options&, const Options&) = default;
};

inline std::vector<std::string> Arguments(const Options& options) {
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

inline std::string Describe(const Options& options) {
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
inline reader::TextPage AsTopAndFoot(const reader::TextPage& page) {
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
              static_cast<size_t>(options.pass == PassArg::Single ? 2 * sheets : sheets));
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
      bool back = options.pass == PassArg::Second ||
                  (options.pass == PassArg::Single && (i % 2 == 1) != options.backwards);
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

inline std::string Describe(const Procedure& procedure) {
  if (procedure.singlePass) {
    return std::string("a single pass") + (procedure.backwards[0] ? ", --backwards" : "") +
           (procedure.otherEdge ? ", --other-edge" : "");
  }
  return std::string("--pass first") + (procedure.backwards[0] ? " --backwards" : "") +
         ", the stack " + paper::Describe(procedure.between) + ", --pass second" +
         (procedure.backwards[1] ? " --backwards" : "") +
         (procedure.otherEdge ? " --other-edge" : "");
}

// A printer of the model: two-sided, printing a single pass, or one that
// prints one side at a time.
struct Printer {
  std::optional<paper::TwoSidedPrinter> twoSided;
  paper::OneSidedPrinter oneSided{};
};

inline std::string Describe(const Printer& printer) {
  return printer.twoSided ? paper::Describe(*printer.twoSided) : paper::Describe(printer.oneSided);
}

// Every printer of the model. For a PDF, one page to a side, the driver's
// page order for two pages to a side does not apply; the printers differ
// in it all the same.
inline std::vector<Printer> EveryPrinter() {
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
inline Pile Print(const Printer& printer, const Procedure& procedure, Score& score, int signature) {
  Pile output;
  if (procedure.singlePass) {
    Options options{PassArg::Single, procedure.backwards[0], procedure.otherEdge, signature};
    paper::PrintSides(*printer.twoSided, score.Sides(options), &output);
    return output;
  }
  int sheets = 0;
  for (int count : score.Booklets(signature)) sheets += count;
  Pile tray = paper::FreshPaper(sheets);
  Options fronts{PassArg::First, procedure.backwards[0], false, signature};
  if (!paper::PrintSides(printer.oneSided, score.Sides(fronts), &tray, &output)) return {};
  // Only the printed sheets go back into the tray.
  tray = paper::Turned(output, procedure.between);
  output.clear();
  Options backs{PassArg::Second, procedure.backwards[1], procedure.otherEdge, signature};
  if (!paper::PrintSides(printer.oneSided, score.Sides(backs), &tray, &output)) return {};
  if (!tray.empty()) return {};
  return output;
}

inline bool ReadsRight(const Pile& pile, const Score& score, int signature) {
  return paper::TurnToReadStacked(pile, score.pages(), score.Booklets(signature)).has_value();
}

// ---------------------------------------------------------------------------
// The users' printers, and the scores that the guide's tests print on them

// The user's printer: one of one side at a time, or one of both sides that
// can also print one side at a time as `oneSided` does; the edge of a
// printer of both sides is fixed or the user's to choose.
struct UsersPrinter {
  Printer printer;
  bool flipFixed = false;
};

inline std::string Describe(const UsersPrinter& users) {
  if (!users.printer.twoSided) return Describe(users.printer);
  std::string twoSided = paper::Describe(*users.printer.twoSided);
  // For a PDF the driver's page order for two pages to a side does not
  // apply; nor does the edge that the printer happens to be set to, unless
  // it is the only one it has.
  twoSided = twoSided.substr(0, twoSided.find(", two pages to a side"));
  if (!users.flipFixed) twoSided = twoSided.substr(0, twoSided.find(", flips on"));
  return twoSided + (users.flipFixed ? " only" : "") + "; one side at a time " +
         paper::Describe(users.printer.oneSided).substr(std::string("one-sided, ").size());
}

// Every printer: the one-sided ones, and each kind of two-sided printer with
// each way of printing one side at a time, whether it lets the user choose
// the edge to flip on or flips on one edge only.
inline std::vector<UsersPrinter> EveryUsersPrinter() {
  std::vector<UsersPrinter> printers;
  std::vector<paper::OneSidedPrinter> oneSided;
  for (const paper::OneSidedPrinter& printer : paper::AllOneSidedPrinters()) {
    if (printer.order == paper::PageOrder::LeftToRight) oneSided.push_back(printer);
  }
  for (const paper::OneSidedPrinter& printer : oneSided) {
    printers.push_back({{std::nullopt, printer}, false});
  }
  for (const paper::TwoSidedPrinter& twoSided : paper::AllTwoSidedPrinters()) {
    if (twoSided.order != paper::PageOrder::LeftToRight) continue;
    for (bool fixed : {false, true}) {
      // A printer whose edge is the user's to choose is one printer, not two.
      if (!fixed && twoSided.flip == paper::Flip::LongEdge) continue;
      for (const paper::OneSidedPrinter& printer : oneSided) {
        printers.push_back({{twoSided, printer}, fixed});
      }
    }
  }
  return printers;
}

// The page counts of the scores printed the guide's way: every sheet count
// up to six, each with every count of empty positions, and a thick one. The
// sanitizer build, some ten times slower, prints a few of them.
#ifdef PDF_TEST_FEWER_PAGES
constexpr int kDocuments[] = {1, 2, 5, 8, 22};
#else
constexpr int kDocuments[] = {1, 2, 3, 4, 5, 6, 7, 9, 10, 12, 13, 16, 17, 22, 45};
#endif

// The scores, made once, and the booklets of each, read once.
class Scores {
 public:
  explicit Scores(const fs::path& folder) {
    BookletRun run = RunBookletCommand({"trial", "-o", (folder / "trial.pdf").string()});
    EXPECT_EQ(run.status, 0) << run.err;
    trial_ = std::make_unique<Score>("trial", folder / "trial.pdf", folder, Marks::Trial);
    for (int pages : kDocuments) {
      fs::path file = folder / ("score-" + std::to_string(pages) + ".pdf");
      scores::WriteScore(file, scores::A4Pages(pages));
      documents_.push_back(std::make_unique<Score>("score-" + std::to_string(pages), file, folder));
    }
  }
  Score& trial() { return *trial_; }
  const std::vector<std::unique_ptr<Score>>& documents() { return documents_; }

 private:
  std::unique_ptr<Score> trial_;
  std::vector<std::unique_ptr<Score>> documents_;
};

}  // namespace pdf_printing
