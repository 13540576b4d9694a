// How a booklet goes to one printer: the jobs to send, each the booklet of
// one pass with its options and the `sides` it is sent with, and what the
// user does with the stack between two of them, as the printer's profile
// says. Pure: it sends nothing and reads no file, so the command's `print`
// and `trial --printer` and the tests share it.
//
// Use: load the printer's profile (LoadProfile), ask CUPS whether the
// printer prints both sides, call PlanPrint with what the user gave on the
// command line; show `header`, then send jobs[0]; for a second job, show
// `between`, wait for Enter, and send jobs[1]. Each job is MakeBookletPdf
// with BookletOptions{.pass, .backwards, .otherEdge} (and the user's paper,
// signature, ...), sent with the job attribute sides=`sides`.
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

// One print job: the booklet of one pass.
struct PlannedJob {
  Pass pass = Pass::kSingle;  // BookletOptions::pass
  bool backwards = false;     // BookletOptions::backwards
  bool otherEdge = false;     // BookletOptions::otherEdge
  std::string sides;          // kTwoSidedShortEdge, kTwoSidedLongEdge or kOneSided
  friend bool operator==(const PlannedJob&, const PlannedJob&) = default;
};

// What the user gave on the command line about passes, beside the profile.
struct PlanRequest {
  std::optional<Pass> pass;  // --pass: that pass alone
  bool backwards = false;    // --backwards
  bool otherEdge = false;    // --other-edge
};

struct PrintPlan {
  // The jobs in the order to send them: one, or the two passes.
  std::vector<PlannedJob> jobs;
  // Before the second of two jobs: how to put the printed stack back into
  // the tray, in the printing guide's words, ending with what to press.
  std::string between;
  // Lines to show before the first job: how the booklet is printed, and
  // where the plan departs from the profile because the user asked, or the
  // printer cannot do what the profile says.
  std::vector<std::string> header;
};

// Returns the jobs for a booklet on `printer`. Without a profile, the
// guide's defaults (DefaultProfile), and a header line saying that a trial
// on this printer makes it certain. A printer that does not print both
// sides gets two passes whatever the profile says. --pass sends that pass
// alone, paired backwards as the profile says for it, or as --backwards
// asks; --backwards without --pass pairs a single pass backwards (the same
// booklet) and is refused for two passes, whose profile says which pass
// pairs backwards; --pass single is refused for a printer that does not
// print both sides. A refusal is thrown as a CommandError naming the
// option.
PrintPlan PlanPrint(const std::optional<PrinterProfile>& profile, const std::string& printer,
                    bool printsBothSides, const PlanRequest& request);

// Returns the `sides` keyword that flips on this edge.
const char* SidesKeyword(FlipEdge flip);

// Returns what the user does between the two passes: take the other paper
// out of the tray and put the printed stack in as StackBackWords says (in
// printer_profile.h), with what that means, and press Enter.
std::string BetweenPasses(StackBack back);
