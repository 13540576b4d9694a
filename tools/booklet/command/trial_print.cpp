// `booklet trial --printer NAME`: the trial printed through CUPS, the
// guide's questions asked one at a time, and the profile written.
#include "command/trial_print.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "base/error.h"
#include "base/interrupt.h"
#include "base/numbers.h"
#include "base/words.h"
#include "command/options.h"
#include "print/print_jobs.h"
#include "print/trial_session.h"

namespace {

// An answer shown back to the user in a message: short, and safe to print.
std::string Shown(const std::string& answer) {
  constexpr size_t kLongest = 40;
  return "'" + Printable(answer.substr(0, kLongest)) + (answer.size() > kLongest ? "...'" : "'");
}

// Asks the step's question until the user types the number of a choice.
// Returns false when the input ends first, or on Ctrl-C.
bool Ask(const TrialStep& step, TrialSession* session, std::istream& in, std::ostream& out) {
  out << step.question << "\n";
  for (size_t i = 0; i < step.choices.size(); ++i) {
    out << "  " << i + 1 << ". " << step.choices[i] << "\n";
  }
  int count = static_cast<int>(step.choices.size());
  for (;;) {
    out << "the first that fits, 1 to " << count << ": " << std::flush;
    std::optional<std::string> answer = ReadAnswer(in);
    if (!answer) {
      out << "\n";
      return false;
    }
    std::optional<int> number = ParseNumber(*answer, 1, count);
    if (number && session->Answer(static_cast<size_t>(*number - 1))) return true;
    out << (answer->empty() ? std::string("Nothing") : Shown(*answer))
        << " is not one of the choices: type the number of the first that fits, 1 to " << count
        << ".\n";
  }
}

// Asks the step's question for a number until the user types one in its
// range, or nothing for the step's own. Returns false when the input ends
// first, or on Ctrl-C.
bool AskNumber(const TrialStep& step, TrialSession* session, std::istream& in, std::ostream& out) {
  out << step.question << "\n";
  for (;;) {
    out << "sheets, " << step.low << " to " << step.high << " (Enter: " << step.fallback
        << "): " << std::flush;
    std::optional<std::string> answer = ReadAnswer(in);
    if (!answer) {
      out << "\n";
      return false;
    }
    std::optional<int> number = answer->empty() ? std::optional<int>(step.fallback)
                                                : ParseNumber(*answer, step.low, step.high);
    if (number && session->AnswerNumber(*number)) return true;
    out << Shown(*answer) << " is not a number of sheets from " << step.low << " to " << step.high
        << ": type one, or press Enter for " << step.fallback << ".\n";
  }
}

// The paper of the trial: A4, or the printer's paper nearest to it when it
// offers no A4 (a printer of US Letter alone). None where the printer does
// not say what it offers.
std::optional<Paper> TrialPaper(const CupsPrinter& printer) {
  Size a4 = Landscape(kA4);
  if (!printer.papers.Known() || OfferedSheet(printer.papers, a4)) return std::nullopt;
  std::vector<OfferedPaper> nearest = NearestPapers(printer.papers, a4, 1);
  if (nearest.empty()) return std::nullopt;
  return nearest[0].paper;
}

// The stop of a trial's print in words: what was sent and will still
// print, and that no profile is written.
std::string TrialStopped(const SentJobs& sent, const std::string& printer) {
  std::string again =
      ": no profile is written; booklet trial --printer " + ShellWord(printer) + " starts again";
  if (!sent.failure.empty()) return sent.failure + again;
  if (sent.pending) {
    std::string id = std::to_string(*sent.pending);
    return "stopped while job " + id + " (the trial) " +
           (sent.pendingWaits ? "waits on " + printer +
                                    ": it is sent, and prints when the printer "
                                    "starts"
                              : "prints on " + printer + ": it is sent, and prints to its end") +
           " (cancel " + id + " cancels it)" + again;
  }
  if (sent.sent == 0) return "stopped before the trial was sent" + again;
  return "stopped between the trial's passes" + again;
}

}  // namespace

int RunTrialOnPrinter(const std::string& name, Console& console) {
  std::istream& in = console.in;
  std::ostream& out = console.out;
  // Ctrl-C stops the trial with words on what was sent.
  CtrlC ctrlC;
  CupsConnection cups;
  CupsPrinter printer = cups.FindPrinter(name);
  std::string trial;
  MakeTrialPdf({.path = {}, .bytes = &trial});
  BookletOptions options;
  options.paper = TrialPaper(printer);
  // A printer of several output bins prints the trial, and every booklet
  // after it, into the one it uses now: another would hand out the sheets
  // another way.
  TrialSession session(printer.name, printer.printsBothSides,
                       printer.outputBins.size() > 1 ? printer.outputBin : "");
  for (;;) {
    const TrialStep& step = session.Step();
    for (const std::string& line : step.say) out << line << "\n";
    if (step.kind == TrialStep::Kind::PrintTrial) {
      // The step's words say how the trial prints: the plan's header would
      // say it again.
      std::vector<MadeJob> jobs = MakeJobs({"the trial score", &trial}, options, step.trial);
      for (MadeJob& job : jobs) {
        if (std::optional<Paper> offered = OfferedSheet(printer.papers, job.made.sheet)) {
          job.media = offered->media;
        }
      }
      RunPlan runs = PlanRuns(step.trial, jobs.front().made.signatures, 1, 1, "booklet trial");
      SentJobs sent =
          SendJobs(cups, printer, runs,
                   JobsOfRuns({"the trial score", &trial}, options, runs, jobs), in, out);
      if (!sent.Whole(runs.sends.size())) throw CommandError(TrialStopped(sent, printer.name));
      session.Printed();
    } else if (step.kind == TrialStep::Kind::Ask || step.kind == TrialStep::Kind::AskNumber) {
      bool answered = step.kind == TrialStep::Kind::Ask ? Ask(step, &session, in, out)
                                                        : AskNumber(step, &session, in, out);
      if (!answered) {
        throw CommandError(
            std::string(CtrlC::Pressed() ? "Ctrl-C stopped the trial" : "the input ended") +
            " before the questions were answered: no profile is written");
      }
    } else if (step.kind == TrialStep::Kind::GaveUp) {
      throw CommandError("the answers lead to no way of printing a booklet on " + printer.name +
                         " after " + std::to_string(session.Trials()) +
                         " trials: no profile is written; check the answers against the folded "
                         "trial and try again");
    } else {
      SaveProfile(session.Profile());
      out << "wrote the profile of " << printer.name << ": " << ProfilePath(printer.name) << "\n";
      return kExitDone;
    }
  }
}
