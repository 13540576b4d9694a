// The jobs of a print plan, made and sent: each job's booklet made in
// memory, then sent through CUPS one after another, with the user's hands
// between two passes and two runs. What `booklet print` and `booklet trial
// --printer` share.
#pragma once

#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "pdf/pdf_booklet.h"
#include "print/cups_print.h"
#include "print/print_plan.h"

// One job's booklet, made and not yet sent.
struct MadeJob {
  PlannedJob planned;
  std::string pdf;
  BookletMade made;
  std::string media;  // the sheet's PWG name, for the job's media
};

// Makes the booklet of every pass of the plan from the score, with the
// booklet's own options (paper, signature, scale, gutter, creep) from
// `options` and the pass, pairing and other edge from each job: every
// booklet of the score. Throws CommandError.
std::vector<MadeJob> MakeJobs(const PdfSource& score, const BookletOptions& options,
                              const PrintPlan& plan);

// The booklet that each job of the runs sends, in the order of
// `runs.sends`: the pass's booklet of `whole` (MakeJobs) for a run of every
// booklet, else one made with the run's booklets alone. Each is made once,
// and every one before anything is sent, so that nothing is printed of a
// score that cannot be made into them. Throws CommandError.
std::vector<std::shared_ptr<const MadeJob>> JobsOfRuns(const PdfSource& score,
                                                       const BookletOptions& options,
                                                       const RunPlan& runs,
                                                       const std::vector<MadeJob>& whole);

// Returns the paper of the booklet's sheet as the printer offers it, for the
// jobs' media (and its name, as the printer names it, for the user). Throws
// CommandError for a sheet that the printer does not offer, saying where
// the sheet came from (`from`: "--paper a5"), the nearest papers that it
// offers, and that `option` picks one. A printer that does not say what it
// offers takes the sheet as CUPS's table names it.
OfferedPaper SheetOnThePrinter(const CupsPrinter& printer, Size sheet, const std::string& from,
                               const std::string& option);

// What was sent of a print, as far as it went.
struct SentJobs {
  // The jobs that the scheduler printed, by their ids, in order.
  std::vector<int> printed;
  // A job that was sent and had not printed yet when the print stopped: it
  // stays in the queue and prints later.
  std::optional<int> pending;
  bool pendingWaits = false;  // on a printer that is stopped
  // The sends of the run plan that went to the scheduler: those printed,
  // and the pending one. The ones after were not sent.
  size_t sent = 0;
  // The user stopped (the end of input or Ctrl-C, at a prompt or while a
  // job printed), or `failure` ended the print.
  bool stopped = false;
  std::string failure;  // what went wrong, when something did
  bool Whole(size_t sends) const { return !stopped && failure.empty() && sent == sends; }
};

// Sends the runs' jobs in order (`jobs` from JobsOfRuns), each as a CUPS
// job named as its send says, of its run's copies; before each, shows the
// send's words on `out` and waits for Enter on `in`. Each printed job gets a
// line on `out`. Stops at the end of input or at Ctrl-C (while a CtrlC
// guard lives) at a prompt, before a job or while one prints, and at a job
// that fails: what was sent then is in the result.
SentJobs SendJobs(CupsConnection& cups, const CupsPrinter& printer, const RunPlan& runs,
                  const std::vector<std::shared_ptr<const MadeJob>>& jobs, std::istream& in,
                  std::ostream& out);

// Returns the job ids as a message lists them: "job 4", "jobs 4 and 5",
// "jobs 4 to 7", "jobs 4, 6 and 9 to 11".
std::string JobIds(const std::vector<int>& ids);
