// `booklet trial --printer NAME`: the trial printed through CUPS, the
// guide's questions asked one at a time, and the profile written.
#include "command/trial_print.h"

#include <algorithm>
#include <istream>
#include <ostream>

#include "base/error.h"
#include "base/words.h"
#include "command/options.h"
#include "print/print_jobs.h"
#include "print/trial_session.h"

namespace {

// Asks the step's question until the user types the number of a choice.
// Returns false when the input ends first.
bool Ask(const TrialStep& step, TrialSession* session, std::istream& in, std::ostream& out) {
  out << step.question << "\n";
  for (size_t i = 0; i < step.choices.size(); ++i) {
    out << "  " << i + 1 << ". " << step.choices[i] << "\n";
  }
  for (;;) {
    out << "the first that fits, 1 to " << step.choices.size() << ": " << std::flush;
    std::string line;
    if (!std::getline(in, line)) {
      out << "\n";
      return false;
    }
    std::optional<int> number = ParseNumber(line, 1, static_cast<int>(step.choices.size()));
    if (number && session->Answer(static_cast<size_t>(*number - 1))) return true;
  }
}

}  // namespace

int RunTrialOnPrinter(const std::string& name, Console& console) {
  std::istream& in = console.in;
  std::ostream& out = console.out;
  CupsConnection cups;
  CupsPrinter printer = cups.FindPrinter(name);
  std::string trial;
  MakeTrialPdf({.path = {}, .bytes = &trial});
  TrialSession session(printer.name, printer.printsBothSides);
  for (;;) {
    const TrialStep& step = session.Step();
    for (const std::string& line : step.say) out << line << "\n";
    if (step.kind == TrialStep::Kind::PrintTrial) {
      std::vector<MadeJob> jobs = MakeJobs({"the trial score", &trial}, {}, step.trial);
      for (const std::string& line : step.trial.header) out << line << "\n";
      if (SendJobs(cups, printer, step.trial, jobs, "booklet trial", 1, in, out) != Sent::All) {
        throw CommandError(
            "stopped between the trial's passes: no profile is written; booklet trial --printer " +
            ShellWord(printer.name) + " starts again");
      }
      session.Printed();
    } else if (step.kind == TrialStep::Kind::Ask) {
      if (!Ask(step, &session, in, out)) {
        throw CommandError(
            "the input ended before the questions were answered: no profile is written");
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
