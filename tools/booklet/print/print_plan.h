// How a booklet goes to one printer: the passes to send, each the booklet of
// one pass with its options and the `sides` it is sent with, and what the
// user does with the stack between two of them, as the printer's profile
// says; then the runs that a print of many sheets in two passes is cut
// into, so that each pass of a run fits the tray, and every job to send,
// in order, with the words to show before it. Pure: it sends nothing, asks
// nothing and reads no file, so the command's `print` and `trial
// --printer`, a queue's backend and the tests share it.
//
// Use: load the printer's profile (LoadProfile), ask CUPS whether the
// printer prints both sides, call PlanPrint with what the user gave on the
// command line, and show `header`. Make the booklet of each pass
// (BookletOptions{.pass, .backwards, .otherEdge} and the user's paper,
// signature, ...) to learn its booklets, and call PlanRuns with them and
// the copies: show its header, then for each of its `sends` show `before`
// (if any) and wait for Enter, and send the pass `job` of the run `run`:
// the booklet of that pass holding the run's booklets, its copies, named
// `name`, with the job attributes sides=`sides` (and output-bin when the
// job names one). A backend that cannot wait for Enter sends every job
// after the first held, and releases each when the user has done what its
// `before` says.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "pdf/sides.h"
#include "print/printer_profile.h"

// The `sides` keywords of a job, as CUPS passes them to drivers.
constexpr char kOneSided[] = "one-sided";
constexpr char kTwoSidedShortEdge[] = "two-sided-short-edge";
constexpr char kTwoSidedLongEdge[] = "two-sided-long-edge";

// One pass: what its print jobs carry.
struct PlannedJob {
  Pass pass = Pass::kSingle;   // BookletOptions::pass
  bool backwards = false;      // BookletOptions::backwards
  bool otherEdge = false;      // BookletOptions::otherEdge
  std::string sides;           // kTwoSidedShortEdge, kTwoSidedLongEdge or kOneSided
  std::string outputBin = "";  // the job's output-bin; empty: none asked for
  friend bool operator==(const PlannedJob&, const PlannedJob&) = default;
};

// What the user gave on the command line about passes, beside the profile.
struct PlanRequest {
  std::optional<Pass> pass;                     // --pass: first: that pass of a run alone;
                                                // second: from that pass of a run on; single
  bool backwards = false;                       // --backwards
  bool otherEdge = false;                       // --other-edge
  std::optional<int> runSheets = std::nullopt;  // --run: the most sheets of a run
};

struct PrintPlan {
  // The passes of every run, in the order to send them: one job, or the two
  // passes.
  std::vector<PlannedJob> jobs;
  // Between the two passes of a run: how to put the printed stack back into
  // the tray, in the printing guide's words (PlanRuns adds what to press).
  std::string between;
  StackBack stackBack = StackBack::TurnedOver;  // the same, as the profile keeps it
  // Lines to show before the first job: how the booklet is printed, and
  // where the plan departs from the profile because the user asked, or the
  // printer cannot do what the profile says.
  std::vector<std::string> header;
  // Where the print starts in its first run: at the first pass (0), or at
  // the second (1, --pass second); and whether it ends after that first
  // pass (--pass first).
  size_t firstJob = 0;
  bool firstPassAlone = false;
  // The most sheets of paper in one run: --run, else the profile's.
  int runSheets = kDefaultRunSheets;
};

// Returns the passes for a booklet on `printer`. Without a profile, the
// guide's defaults (DefaultProfile), and a header line saying that a trial
// on this printer makes it certain. A printer that does not print both
// sides gets two passes whatever the profile says. --pass first prints the
// first pass of one run alone, --pass second starts at the second pass of a
// run (after a stop between the two), each paired backwards as the profile
// says for it or as --backwards asks; --backwards without --pass pairs a
// single pass backwards (the same booklet) and is refused for two passes,
// whose profile says which pass pairs backwards; --pass single is refused
// for a printer that does not print both sides. A refusal is thrown as a
// CommandError naming the option.
PrintPlan PlanPrint(const std::optional<PrinterProfile>& profile, const std::string& printer,
                    bool printsBothSides, const PlanRequest& request);

// Returns the `sides` keyword that flips on this edge.
const char* SidesKeyword(FlipEdge flip);

// Returns what the user does between the two passes: take the other paper
// out of the tray and put the printed stack in as StackBackWords says (in
// printer_profile.h), with what that means.
std::string BetweenPasses(StackBack back);

// One run: some copies of some of the booklets (signatures) of the score,
// printed on as many sheets as one pass of it takes.
struct PrintRun {
  int copies = 1;
  int firstBooklet = 0;  // of the score's booklets, from 0
  int booklets = 0;      // how many of them
  int sheets = 0;        // of paper: the booklets' sheets times the copies
  friend bool operator==(const PrintRun&, const PrintRun&) = default;
};

// One job to send: one pass of one run.
struct PlannedSend {
  size_t run = 0;  // of RunPlan::runs, from 0
  size_t job = 0;  // of PrintPlan::jobs: the pass
  // The job's name as the queue lists it: the title, and which pass of
  // which run ("Sonata.pdf (run 2 of 6, first pass)").
  std::string name;
  // Which it is, for the user: "the first pass of run 2 of 6", "the first
  // pass", "the booklet".
  std::string what;
  // What the user does before it is sent, ending with what to press; empty
  // for none (the first job of the print).
  std::string before;
};

struct RunPlan {
  // Every run of the print, from the first.
  std::vector<PrintRun> runs;
  // The jobs, in the order to send them, from the run `fromRun`.
  std::vector<PlannedSend> sends;
  // Lines to show before the first job: how the print is cut into runs,
  // and where it starts and ends when that is not the whole of it.
  std::vector<std::string> header;
};

// Returns the runs and the jobs of `copies` copies of a booklet made of
// `booklets` (the score's signatures), each job titled `title`. A plan of
// one pass prints in one run. Two passes print in runs of at most
// plan.runSheets sheets: as many whole copies as a run holds; when one copy
// is more than a run, each copy in runs of whole booklets (signatures),
// never a booklet cut between two runs (one booklet more than a run holds
// is a run of its own). Each run's first pass, the stack put back, its
// second pass, then the next run: the words before a second pass say how
// to put the stack back, those before the first pass of a later run to
// take the run out and put paper in, both naming the run. The print starts
// at the run `fromRun` (from 1), at the pass where the plan starts. Throws
// CommandError naming --from-run for a run that the print does not have.
RunPlan PlanRuns(const PrintPlan& plan, const std::vector<Signature>& booklets, int copies,
                 int fromRun, const std::string& title);
