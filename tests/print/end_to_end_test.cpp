// One trial session, then right booklets, on every kind of printer, all of
// it through the tests' scheduler. A musician with some printer of the
// model runs `booklet trial --printer`: the documents that the queue
// receives are read back and printed on the model printer (a printer of
// both sides flips as the job's `sides` asks, unless its edge is fixed),
// the user folds the trial and answers each question with the first choice
// that fits what the folded trial shows, and puts the stack back between
// two passes as the command's words say. Then `booklet print` prints
// scores with the profile that the trial wrote, and the folded booklets
// must read 1, 2, 3, ...
#include <gtest/gtest.h>

#include <map>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "booklet_printing.h"
#include "guide_tables.h"
#include "paper_path.h"
#include "pdf_reader.h"
#include "print/printer_profile.h"
#include "print_bed.h"
#include "test_scores.h"

namespace {

using namespace print_bed;
using paper::Flip;
using paper::Pile;
using paper::PlacedSide;
using paper::Turn;

// The users' printers of the PDF guide's test: of one side at a time, and
// of both sides (each with every way of printing one side at a time), whose
// edge is the job's to choose or fixed.
using pdf_printing::EveryUsersPrinter;
using pdf_printing::UsersPrinter;

// The ways the command may say to put the stack back, in the guide's
// words, and what the user's hands then do; the longer phrase first.
const std::pair<const char*, Turn> kStackWords[] = {
    {"turned over on its short edge, then turned round",
     paper::kOverShortEdge + paper::kTurnedRound},
    {"turned over on its short edge", paper::kOverShortEdge},
    {"as it came out, then turned round", paper::kTurnedRound},
    {"as it came out, not turned over", paper::kAsItIs},
};

constexpr char kPromptForEnter[] = "press Enter for the second pass";
constexpr char kPromptForRun[] = "Then press Enter for run ";
constexpr char kPromptForChoice[] = "the first that fits, 1 to ";
constexpr char kPromptForSheets[] = "(Enter: ";

// The documents that the queues received, read once for each content: the
// sides as the printer prints them.
class Documents {
 public:
  const std::vector<PlacedSide>& Sides(const fs::path& file, bool trial) {
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    auto known = read_.find(bytes);
    if (known != read_.end()) return known->second;
    std::vector<PlacedSide>& sides = read_[bytes];
    for (const reader::TextPage& page : reader::ReadText(file)) {
      reader::ReadSide read = reader::ReadAsSide(trial ? pdf_printing::AsTopAndFoot(page) : page);
      EXPECT_TRUE(read.problems.empty()) << testing::PrintToString(read.problems);
      bool upsideDown = read.left.number != 0 ? read.left.upsideDown : read.right.upsideDown;
      paper::Side side = upsideDown ? paper::Side{read.right.number, read.left.number}
                                    : paper::Side{read.left.number, read.right.number};
      sides.push_back({side, upsideDown});
    }
    return sides;
  }

 private:
  std::map<std::string, std::vector<PlacedSide>> read_;
};

// The user at the printer: prints on the model what the queue receives,
// puts the stack back between two passes, and answers the trial's
// questions from the folded trial.
class User {
 public:
  User(const UsersPrinter& printer, std::string queue, Documents* documents,
       const std::ostringstream* said)
      : printer_(printer),
        queue_(std::move(queue)),
        documents_(documents),
        said_(said),
        seenJobs_(LastJob()) {}

  // The line the user types now; nothing to end the input (a lost user).
  std::optional<std::string> Next() {
    TakeNewJobs();
    std::string said = said_->str().substr(heard_);
    heard_ = said_->str().size();
    if (said.find(kPromptForEnter) != std::string::npos) return PutTheStackBack(said);
    if (said.find(kPromptForRun) != std::string::npos) return TakeTheRunOut();
    // How many sheets the tray holds: the runs of later prints.
    if (said.find(kPromptForSheets) != std::string::npos) return "";
    size_t prompt = said.rfind(kPromptForChoice);
    if (prompt != std::string::npos) return Choose(said.substr(0, prompt));
    ADD_FAILURE() << "the command waits for the user after saying:\n" << said;
    return std::nullopt;
  }

  // Prints the jobs that the queue received since the last look, up to one
  // that waits, held, for the user (Held).
  void TakeNewJobs() {
    std::vector<test_cups::Job> jobs = JobsSince(queue_, seenJobs_);
    held_.reset();
    for (test_cups::Job& job : jobs) {
      if (job.state() == "pending-held") {
        held_ = job;
        break;
      }
      seenJobs_ = job.id;
      std::string name = job.attributes["job-name"];
      const std::vector<PlacedSide>& sides = documents_->Sides(
          TheScheduler().Document(job.id), name.find("booklet trial") != std::string::npos);
      log_ += "; " + name + " sides=" + job.attributes["sides"];
      std::string keyword = job.attributes["sides"];
      sidesSent_.push_back(keyword);
      if (keyword != "one-sided") {
        if (!printer_.printer.twoSided) {
          ADD_FAILURE() << name << " went to a printer of one side as " << keyword;
          continue;
        }
        paper::TwoSidedPrinter twoSided = *printer_.printer.twoSided;
        if (!printer_.flipFixed) {
          twoSided.flip = keyword == "two-sided-long-edge" ? Flip::LongEdge : Flip::ShortEdge;
        }
        output_.clear();
        paper::PrintSides(twoSided, sides, &output_);
        continue;
      }
      // A first pass (or a pass alone) starts on fresh paper; a second
      // pass on the stack that the user put back.
      if (name.find("second pass)") == std::string::npos) {
        output_.clear();
        tray_ = paper::FreshPaper(static_cast<int>(sides.size()));
      }
      if (!paper::PrintSides(printer_.printer.oneSided, sides, &tray_, &output_)) {
        ADD_FAILURE() << name << ": the tray ran out of paper";
      }
    }
  }

  // The job that waits, held, for the user to put the stack back and
  // release it; none when the last look found none.
  const std::optional<test_cups::Job>& Held() const { return held_; }

  // Puts the printed stack back into the tray as the held job's name says.
  bool PutTheStackBackAsItsNameSays() {
    std::string name = held_->attributes.at("job-name");
    for (const auto& [words, turn] : kStackWords) {
      if (name.find(std::string("put the printed stack back into the tray ") + words + ",") ==
          std::string::npos) {
        continue;
      }
      log_ += std::string("; the stack ") + words;
      tray_ = paper::Turned(output_, turn);
      output_.clear();
      return true;
    }
    ADD_FAILURE() << "the user cannot tell from the held job how to put the stack back: " << name;
    return false;
  }

  const Pile& Output() const { return output_; }
  // The piles of the runs that the user took out of the output tray, in
  // order, and the last run's, still in it.
  std::vector<Pile> Runs() const {
    std::vector<Pile> runs = runs_;
    runs.push_back(output_);
    return runs;
  }
  const std::vector<std::string>& SidesSent() const { return sidesSent_; }
  const std::string& Log() const { return log_; }

 private:
  std::optional<std::string> PutTheStackBack(const std::string& said) {
    for (const auto& [words, turn] : kStackWords) {
      if (said.find(std::string("put the printed stack in, ") + words) == std::string::npos) {
        continue;
      }
      log_ += std::string("; the stack ") + words;
      tray_ = paper::Turned(output_, turn);
      output_.clear();
      return "";
    }
    ADD_FAILURE() << "the user cannot tell how to put the stack back:\n" << said;
    return std::nullopt;
  }

  // The run is printed: the user sets its sheets aside, and fresh paper
  // goes into the tray for the next run's first pass.
  std::optional<std::string> TakeTheRunOut() {
    log_ += "; the run taken out";
    runs_.push_back(output_);
    output_.clear();
    return "";
  }

  // The question's choices are the lines "  N. choice" above the prompt.
  std::optional<std::string> Choose(const std::string& said) {
    std::vector<std::string> choices;
    std::istringstream lines(said);
    for (std::string line; std::getline(lines, line);) {
      size_t dot = line.find(". ");
      bool choice = line.rfind("  ", 0) == 0 && dot != std::string::npos &&
                    line.substr(2, dot - 2) == std::to_string(choices.size() + 1);
      if (!choice) {
        choices.clear();
        continue;
      }
      choices.push_back(line.substr(dot + 2));
    }
    users_guide::TrialView view = users_guide::Look(output_);
    for (size_t i = 0; i < choices.size(); ++i) {
      auto shows = users_guide::TrialShows().find(choices[i]);
      if (shows == users_guide::TrialShows().end()) {
        ADD_FAILURE() << "the user cannot see whether \"" << choices[i] << "\"";
        return std::nullopt;
      }
      if (shows->second(view)) {
        log_ += " -> \"" + choices[i] + "\"";
        return std::to_string(i + 1);
      }
    }
    ADD_FAILURE() << "no choice fits the folded trial:\n" << said;
    return std::nullopt;
  }

  UsersPrinter printer_;
  std::string queue_;
  Documents* documents_;
  const std::ostringstream* said_;
  int seenJobs_ = 0;
  size_t heard_ = 0;
  Pile tray_;
  Pile output_;
  std::vector<Pile> runs_;
  std::string log_;
  std::vector<std::string> sidesSent_;
  std::optional<test_cups::Job> held_;
};

// The scores printed with the profile: a short one, a thick booklet, and
// one in signatures. The model tests of the profile cover every size from 1
// to 45 pages without the scheduler; here each print is a few jobs through
// it, on each of 84 printers.
struct Booklet {
  int pages;
  int signature;  // sheets to a booklet; 0 for one booklet
  // --run: the most sheets of a run; 0 for the default. In two passes the
  // booklets of 2 sheets go in runs of 4: pages 1 to 16, then 17 to 22.
  int run = 0;
};
constexpr Booklet kBooklets[] = {{3, 0}, {45, 0}, {22, 2}, {22, 2, 4}};

std::vector<int> BookletSheets(const Booklet& booklet) {
  int each = booklet.signature > 0 ? 4 * booklet.signature : 4 * ((booklet.pages + 3) / 4);
  std::vector<int> sheets;
  for (int first = 1; first <= booklet.pages; first += each) {
    sheets.push_back((std::min(each, booklet.pages - first + 1) + 3) / 4);
  }
  return sheets;
}

// The pages of each run of the print, its first and how many: one run of
// every page, but for the booklets in runs of two passes.
std::vector<std::pair<int, int>> RunPages(const Booklet& booklet, bool twoPasses) {
  if (booklet.run == 0 || !twoPasses) return {{1, booklet.pages}};
  return {{1, 16}, {17, 6}};
}

// The pile of a run whose first page is page `by` + 1, numbered as if the
// run were the score: its booklets then read 1, 2, 3, ...
Pile Shifted(Pile pile, int by) {
  for (paper::Sheet& sheet : pile) {
    for (paper::Face& face : sheet.faces) {
      for (int i = 0; i < std::min(face.size(), 2); ++i) {
        paper::Side& side = face[i].side;
        if (side.left != 0) side.left -= by;
        if (side.right != 0) side.right -= by;
      }
    }
  }
  return pile;
}

// The printers of one part, every `kParts`-th from the part's number: the
// parts run as tests side by side, each with its own scheduler. Under the
// sanitizers, which slow the command down, a third of the printers.
class EveryPrinter : public testing::TestWithParam<int> {};
constexpr int kParts = 6;
#ifdef PRINT_TEST_FEWER_PRINTERS
constexpr int kStride = 3 * kParts;
constexpr bool kThroughTheQueue = false;
#else
constexpr int kStride = kParts;
constexpr bool kThroughTheQueue = true;
#endif

TEST_P(EveryPrinter, OneTrialSessionThenRightBooklets) {
  fs::path folder = FreshFolder();
  std::map<int, fs::path> scores;
  for (const Booklet& booklet : kBooklets) {
    fs::path& file = scores[booklet.pages];
    file = folder / ("score-" + std::to_string(booklet.pages) + ".pdf");
    if (!fs::exists(file)) scores::WriteScore(file, scores::A4Pages(booklet.pages));
  }
  Documents documents;
  std::set<std::string> throughTheQueue;  // the profiles printed through a booklet queue
  std::vector<UsersPrinter> printers = EveryUsersPrinter();
  for (size_t i = GetParam(); i < printers.size(); i += kStride) {
    const UsersPrinter& printer = printers[i];
    SCOPED_TRACE(pdf_printing::Describe(printer));
    std::string queue = printer.printer.twoSided ? kBothSides : kOneSide;
    ASSERT_NO_THROW(ForgetProfile(queue));

    std::ostringstream said;
    User user(printer, queue, &documents, &said);
    Typing typing([&] { return user.Next(); });
    Ran trial = Trial(queue, &typing, &said);
    user.TakeNewJobs();
    ASSERT_EQ(trial.status, 0) << trial.err << "\nthe trial:" << user.Log() << "\n" << trial.out;
    std::optional<PrinterProfile> profile = LoadProfile(queue);
    ASSERT_TRUE(profile);

    for (const Booklet& booklet : kBooklets) {
      std::string what =
          std::to_string(booklet.pages) + " pages" +
          (booklet.signature ? ", --signature " + std::to_string(booklet.signature) : "") +
          (booklet.run ? ", --run " + std::to_string(booklet.run) : "");
      // A printer of one pass prints in no runs: that print is the one before.
      if (booklet.run && !profile->twoPasses) continue;
      std::ostringstream heard;
      User reader(printer, queue, &documents, &heard);
      Typing hands([&] { return reader.Next(); });
      std::vector<std::string> args = {scores[booklet.pages].string(), "--printer", queue};
      if (booklet.signature) {
        args.push_back("--signature");
        args.push_back(std::to_string(booklet.signature));
      }
      if (booklet.run) {
        args.push_back("--run");
        args.push_back(std::to_string(booklet.run));
      }
      Ran ran = Print(args, &hands, &heard);
      reader.TakeNewJobs();
      ASSERT_EQ(ran.status, 0) << what << ": " << ran.err;
      // The jobs ask for what the profile says, in its own words: a profile
      // that says one edge while the jobs ask for the other would print
      // right here and mislead whoever reads it.
      for (const std::string& sides : reader.SidesSent()) {
        std::string expected = profile->twoPasses                 ? "one-sided"
                               : profile->flip == FlipEdge::Short ? "two-sided-short-edge"
                                                                  : "two-sided-long-edge";
        EXPECT_EQ(sides, expected) << what;
      }
      std::vector<Pile> runs = reader.Runs();
      std::vector<std::pair<int, int>> expected = RunPages(booklet, profile->twoPasses);
      ASSERT_EQ(runs.size(), expected.size()) << what << ": printed" << reader.Log();
      for (size_t run = 0; run < runs.size(); ++run) {
        auto [first, pages] = expected[run];
        EXPECT_TRUE(paper::TurnToReadStacked(Shifted(runs[run], first - 1), pages,
                                             BookletSheets({pages, booklet.signature})))
            << what << ", run " << run + 1 << " (pages " << first << " to " << first + pages - 1
            << ") does not read in order: printed" << reader.Log() << "\n  with the profile "
            << testing::PrintToString(DescribeProfile(*profile))
            << "\n  that the trial found:" << user.Log();
      }
    }
    RecordProperty(pdf_printing::Describe(printer), user.Log());

    // The same printer through its booklet queue, as a program prints:
    // the score in signatures of two sheets; a pass that waits, held, is
    // released once the stack is back as its name says. The queue sends
    // the jobs that booklet print sends for the profile: each profile that
    // the part's trials leave goes through it once, on the first printer
    // that left it (not under the sanitizers, whose runs of the booklet
    // queue's tests prove the queue).
    if (!kThroughTheQueue || !throughTheQueue.insert(ProfileText(*profile)).second) continue;
    Ran added = RunInThread("queue", {"add", queue});
    ASSERT_EQ(added.status, 0) << added.err;
    std::ostringstream unheard;
    User musician(printer, queue, &documents, &unheard);
    int id =
        Lp("-d " + queue + "-booklet -o media=A4 -o BookletSignature=2 " + scores[22].string());
    ASSERT_NE(id, 0);
    test_cups::Job booklet = WaitForJob(id);
    ASSERT_EQ(booklet.state(), "completed") << booklet.attributes["job-printer-state-message"];
    for (musician.TakeNewJobs(); musician.Held(); musician.TakeNewJobs()) {
      ASSERT_TRUE(musician.PutTheStackBackAsItsNameSays());
      Ran released = RunInThread("queue", {"release"});
      ASSERT_EQ(released.status, 0) << released.err;
      EXPECT_EQ(WaitForJob(musician.Held()->id).state(), "completed");
    }
    EXPECT_TRUE(paper::TurnToReadStacked(musician.Output(), 22, BookletSheets({22, 2})))
        << "22 pages through the booklet queue do not read 1, 2, 3, ...: printed" << musician.Log()
        << "\n  with the profile " << testing::PrintToString(DescribeProfile(*profile))
        << "\n  that the trial found:" << user.Log();
  }
}

INSTANTIATE_TEST_SUITE_P(Part, EveryPrinter, testing::Range(0, kParts));

}  // namespace
