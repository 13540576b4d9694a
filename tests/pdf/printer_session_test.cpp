// The trial on a printer, as `booklet trial --printer` runs it, and the
// booklets its profile prints, played on every printer of the model. The
// session's trials and the booklets are sent as the print plan says: each
// job the booklet PDF of its pass, made by the command, read back by the
// independent reader, and printed with the job's `sides` (which a printer
// whose flip edge is free honours, and one whose edge is fixed ignores);
// between two passes, a user who does what the plan's words say to the
// stack. The user folds the trial and takes the first choice that fits
// what it shows. Then every score, with and without signatures, must fold
// into booklets that read 1, 2, 3, ... .
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "booklet_printing.h"
#include "guide_tables.h"
#include "paper_path.h"
#include "print/print_plan.h"
#include "print/trial_session.h"
#include "test_folder.h"

namespace {

using namespace pdf_printing;
using paper::Flip;

// What the user does to the stack between two passes, for the words that
// the plan says it in: the guide's phrases, the longest that fits first.
const std::pair<const char*, Turn> kStackWords[] = {
    {"turned over on its short edge, then turned round", paper::kOverLongEdge},
    {"turned over on its short edge", paper::kOverShortEdge},
    {"as it came out, then turned round", paper::kTurnedRound},
    {"as it came out, not turned over", paper::kAsItIs},
};
constexpr char kPutItIn[] = "put the printed stack in, ";

std::optional<Turn> StackTurn(const std::string& between) {
  size_t at = between.find(kPutItIn);
  if (at == std::string::npos) return std::nullopt;
  std::string how = between.substr(at + sizeof kPutItIn - 1);
  for (const auto& [words, turn] : kStackWords) {
    if (how.rfind(words, 0) == 0) return turn;
  }
  return std::nullopt;
}

// Prints the plan's jobs on the user's printer as the model does: the
// printer and the user's hands as the plan's jobs and words ask. An empty
// pile, with `fault` said, for jobs that no printer could take so.
Pile PrintPlanOn(const UsersPrinter& users, const PrintPlan& plan, Score& score, int signature,
                 std::string* fault) {
  Procedure procedure;
  Printer printer = users.printer;
  const std::vector<PlannedJob>& jobs = plan.jobs;
  if (jobs.size() == 1 && jobs[0].pass == Pass::kSingle) {
    if (!printer.twoSided) {
      *fault = "a single pass went to a printer that prints one side at a time";
      return {};
    }
    if (jobs[0].sides != kTwoSidedShortEdge && jobs[0].sides != kTwoSidedLongEdge) {
      *fault = "a single pass went with sides=" + jobs[0].sides;
      return {};
    }
    procedure.backwards[0] = jobs[0].backwards;
    procedure.otherEdge = jobs[0].otherEdge;
    if (!users.flipFixed) {
      printer.twoSided->flip =
          jobs[0].sides == kTwoSidedShortEdge ? Flip::ShortEdge : Flip::LongEdge;
    }
    return Print(printer, procedure, score, signature);
  }
  std::optional<Turn> between = StackTurn(plan.between);
  if (jobs.size() != 2 || jobs[0].pass != Pass::kFirst || jobs[1].pass != Pass::kSecond ||
      jobs[0].sides != kOneSided || jobs[1].sides != kOneSided || jobs[0].otherEdge || !between) {
    *fault = "jobs that no printer prints as two passes, one side at a time, with \"" +
             plan.between + "\" between them";
    return {};
  }
  procedure.singlePass = false;
  procedure.backwards[0] = jobs[0].backwards;
  procedure.backwards[1] = jobs[1].backwards;
  procedure.otherEdge = jobs[1].otherEdge;
  procedure.between = *between;
  return Print(printer, procedure, score, signature);
}

// The trial on the user's printer, with a user who reads the folded trial.
// Returns the profile it ends with, or nothing (with the steps in `log`).
std::optional<PrinterProfile> RunTrial(const UsersPrinter& users, Score& trial, int* trials,
                                       std::string* log) {
  TrialSession session("Users", users.printer.twoSided.has_value());
  users_guide::TrialView view;
  for (int step = 0; step < 40; ++step) {
    const TrialStep& now = session.Step();
    if (now.kind == TrialStep::Kind::PrintTrial) {
      std::string fault;
      Pile pile = PrintPlanOn(users, now.trial, trial, 0, &fault);
      if (!fault.empty()) {
        *log += "; the trial: " + fault;
        return std::nullopt;
      }
      view = users_guide::Look(pile);
      *log += "; trial " + std::to_string(session.Trials());
      session.Printed();
    } else if (now.kind == TrialStep::Kind::AskNumber) {
      // The tray's sheets: the runs, which this test does not print.
      session.AnswerNumber(now.fallback);
    } else if (now.kind == TrialStep::Kind::Ask) {
      size_t choice = 0;
      while (choice < now.choices.size() &&
             !users_guide::TrialShows().at(now.choices[choice])(view)) {
        ++choice;
      }
      if (choice == now.choices.size()) {
        *log += "; no choice of \"" + now.question + "\" fits";
        return std::nullopt;
      }
      *log += ", " + now.choices[choice];
      session.Answer(choice);
    } else {
      *trials = session.Trials();
      if (now.kind == TrialStep::Kind::GaveUp) return std::nullopt;
      return session.Profile();
    }
  }
  *log += "; the session does not end";
  return std::nullopt;
}

std::string Describe(const std::vector<PlannedJob>& jobs) {
  std::string text;
  for (const PlannedJob& job : jobs) {
    text += std::string(text.empty() ? "" : ", ") + "pass " + PassName(job.pass) +
            (job.backwards ? " backwards" : "") + (job.otherEdge ? " other-edge" : "") + " " +
            job.sides;
  }
  return text;
}

TEST(PrinterSession, ATrialOnEveryPrinterEndsWithAProfileThatPrintsRight) {
  Scores scores(TestFolder());
  for (const UsersPrinter& users : EveryUsersPrinter()) {
    SCOPED_TRACE(Describe(users));
    std::string log;
    int trials = 0;
    std::optional<PrinterProfile> profile = RunTrial(users, scores.trial(), &trials, &log);
    ASSERT_TRUE(profile) << "the trial ends with no profile:" << log;
    // One trial of each kind, and the rows that say to print it again.
    EXPECT_LE(trials, 2 * users_guide::kMostTrials) << log;
    // A printer that honours the job's `sides` and prints a single pass
    // right needs no second trial: the plan flips on the right edge at once.
    bool singlePassRight = users.printer.twoSided && !users.flipFixed &&
                           users.printer.twoSided->delivery == paper::Delivery::FaceDown;
    if (singlePassRight) {
      EXPECT_EQ(trials, 1) << log;
    }
    bool bothSides = users.printer.twoSided.has_value();
    PrintPlan plan = PlanPrint(profile, "Users", bothSides, {});
    for (const auto& score : scores.documents()) {
      for (int signature : {0, 2}) {
        std::string fault;
        Pile pile = PrintPlanOn(users, plan, *score, signature, &fault);
        EXPECT_EQ(fault, "");
        EXPECT_TRUE(ReadsRight(pile, *score, signature))
            << score->name() << (signature ? ", --signature 2" : "") << ", printed as "
            << Describe(plan.jobs) << ": the folded booklets do not read 1, 2, 3, ...\n"
            << "  the trial:" << log;
      }
    }
    RecordProperty(Describe(users), log.substr(2) + "; prints as " + Describe(plan.jobs));
  }
}

}  // namespace
