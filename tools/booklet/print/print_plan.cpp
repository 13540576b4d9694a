/*
 * Plans how a print is sent. PlanPrint weighs the printer's profile (or DefaultProfile's), whether
 * the printer prints both sides, and the user's request. It settles on one two-sided pass or two
 * one-sided passes, and it collects header lines for the user. PlanRuns takes that plan with the
 * score's booklets and copies, and cuts a two-pass print into runs of at most the plan's run size.
 * It lists each send in order, with its job name and the words to show before it. PlanRuns reads
 * the plan's jobs as one single pass, or as the first pass followed by the second.
 */
#include "print/print_plan.h"

#include <algorithm>

#include "base/error.h"

namespace {

// More runs than this is a run's size given wrong (--run 1 for hundreds of
// copies), not a print that anyone stands beside.
constexpr long long kMostRuns = 9999;

// The back sides are turned when either the profile or --other-edge asks for it, and the two-sided
// keyword follows the profile's flip edge.
PlannedJob OnePassJob(const PrinterProfile& profile, const PlanRequest& request) {
  return {Pass::kSingle, request.backwards, profile.otherEdge || request.otherEdge,
          SidesKeyword(profile.flip), profile.outputBin};
}

// A pass of two, sent one-sided, paired backwards as the profile says for
// it, or as --backwards asks for the pass that --pass names.
PlannedJob PassJob(const PrinterProfile& profile, Pass pass, const PlanRequest& request) {
  // Each pass is sent one-sided. --backwards adds to the profile's pairing only for the pass that
  // --pass names. The profile's other edge is left out here, so only --other-edge turns a pass's
  // back sides.
  bool backwards = pass == Pass::kFirst ? profile.backwardsFirst : profile.backwardsSecond;
  bool asked = request.backwards && request.pass == pass;
  return {pass, backwards || asked, request.otherEdge, kOneSided, profile.outputBin};
}

std::string HowItPrints(const PrinterProfile& profile) {
  if (!profile.twoPasses) {
    return profile.printer + ": both sides in one pass, flipping on the " +
           (profile.flip == FlipEdge::Short ? "short" : "long") + " edge" +
           (profile.otherEdge ? ", every back side turned half a turn" : "") + ".";
  }
  return profile.printer + ": one side at a time, in two passes.";
}

// What the plan says about the user's own --backwards and --other-edge
// where they depart from the profile.
void NoteDepartures(const PrinterProfile& profile, const PlannedJob& job,
                    const PlanRequest& request, std::vector<std::string>* header) {
  // The profile never pairs a single pass backwards, and --backwards on a single pass gets no note
  // here.
  bool profileBackwards = job.pass == Pass::kFirst    ? profile.backwardsFirst
                          : job.pass == Pass::kSecond ? profile.backwardsSecond
                                                      : false;
  if (request.backwards && !profileBackwards && job.pass != Pass::kSingle) {
    header->push_back(
        "--backwards: this pass hands out its sides the last sheet first, which the profile "
        "of " +
        profile.printer + " does not ask for.");
  }
  // The profile's other edge applies only to a single pass, so --other-edge on a pass of two
  // always gets a note.
  bool profileOtherEdge = job.pass == Pass::kSingle && profile.otherEdge;
  if (request.otherEdge && !profileOtherEdge) {
    header->push_back("--other-edge: every back side turned half a turn, which the profile of " +
                      profile.printer + " does not ask for.");
  }
}

std::string Count(int n, const char* one, const char* many) {
  return std::to_string(n) + " " + (n == 1 ? one : many);
}

std::string Sheets(int n) { return Count(n, "sheet", "sheets"); }

// "booklets 1 to 5", "booklet 6": of the score, from 1.
std::string Booklets(const PrintRun& run) {
  // firstBooklet counts from 0: firstBooklet 5 with one booklet reads "booklet 6"; 0 with two
  // reads "booklets 1 and 2"; 0 with five reads "booklets 1 to 5".
  if (run.booklets == 1) return "booklet " + std::to_string(run.firstBooklet + 1);
  return "booklets " + std::to_string(run.firstBooklet + 1) +
         (run.booklets == 2 ? " and " : " to ") + std::to_string(run.firstBooklet + run.booklets);
}

// The words of every run's two passes, at the end of a line on the runs.
constexpr char kEachRun[] = "each run its first pass, the stack put back, and its second pass.";

std::string RunHolds(int runSheets) {
  return "a run holds at most " + Sheets(runSheets) + ", --run";
}

// The count comes in as long long, so RunsOfBooklets can multiply groups by copies outside int
// before this check.
void RefuseTooManyRuns(long long runs, int runSheets) {
  if (runs > kMostRuns) {
    throw CommandError("--run " + std::to_string(runSheets) + ": the print would go in " +
                       std::to_string(runs) + " runs; give a larger run");
  }
}

// Copies of `sheets` sheets each, a copy no more than a run holds: as many
// whole copies to a run as fit, the last run shorter.
std::vector<PrintRun> RunsOfCopies(int booklets, int sheets, int copies, int runSheets,
                                   std::vector<std::string>* header) {
  // CutIntoRuns sends only a copy that fits a run here, so each run holds at least one whole copy.
  int copiesEach = runSheets / sheets;
  // The number of runs is rounded up. 10 copies of 12 sheets with a run of 50 gives 50 / 12 = 4
  // copies a run and (10 + 3) / 4 = 3 runs.
  RefuseTooManyRuns((copies + copiesEach - 1) / copiesEach, runSheets);
  std::vector<PrintRun> runs;
  // In that example the runs hold 4, 4 and 2 copies, that is 48, 48 and 24 sheets. Each run covers
  // every booklet from booklet 0.
  for (int done = 0; done < copies; done += copiesEach) {
    int n = std::min(copiesEach, copies - done);
    runs.push_back({n, 0, booklets, n * sheets});
  }
  // A print that goes in one run needs no header line.
  if (runs.size() == 1) return runs;
  std::string line = Count(copies, "copy", "copies") + " of " + Sheets(sheets) + " go in " +
                     std::to_string(runs.size()) + " runs";
  const PrintRun& last = runs.back();
  // When the last run is full too, all the runs are described as one size. Otherwise the shorter
  // last run is named apart, as "2 of 4 copies (48 sheets) and the last of 2 copies (24 sheets)".
  if (last.copies == copiesEach) {
    line += " of " + Count(copiesEach, "copy", "copies") + " (" + Sheets(copiesEach * sheets) +
            "; " + RunHolds(runSheets) + ")";
  } else {
    line += " (" + RunHolds(runSheets) + "): " + std::to_string(runs.size() - 1) + " of " +
            Count(copiesEach, "copy", "copies") + " (" + Sheets(copiesEach * sheets) +
            ") and the last of " + Count(last.copies, "copy", "copies") + " (" +
            Sheets(last.sheets) + ")";
  }
  header->push_back(line + "; " + kEachRun);
  return runs;
}

// A copy of more sheets than a run holds: each copy in runs of whole
// booklets, as many to a run as fit (one that is larger, alone).
std::vector<PrintRun> RunsOfBooklets(const std::vector<Signature>& booklets, int sheets, int copies,
                                     int runSheets, std::vector<std::string>* header) {
  int count = static_cast<int>(booklets.size());
  std::vector<PrintRun> groups;
  // The grouping is greedy: a run keeps taking the next booklet while it still fits. With booklets
  // of 20, 20, 20 and 15 sheets and a run of 50, this gives booklets 1 and 2 (40 sheets), then 3
  // and 4 (35). A group's first booklet always goes in, so a booklet larger than a run makes a run
  // by itself.
  for (int first = 0; first < count;) {
    PrintRun group{1, first, 1, booklets[first].sheets};
    while (first + group.booklets < count &&
           group.sheets + booklets[first + group.booklets].sheets <= runSheets) {
      group.sheets += booklets[first + group.booklets].sheets;
      ++group.booklets;
    }
    groups.push_back(group);
    first += group.booklets;
  }
  // Each copy repeats the same groups at one copy per run, so there are groups times copies runs.
  RefuseTooManyRuns(static_cast<long long>(groups.size()) * copies, runSheets);
  std::vector<PrintRun> runs;
  for (int copy = 0; copy < copies; ++copy) runs.insert(runs.end(), groups.begin(), groups.end());
  // A single booklet cannot be cut, so the note points to --signature instead of listing runs.
  if (count == 1) {
    header->push_back("One booklet of " + Sheets(sheets) + " is more than a run holds (" +
                      RunHolds(runSheets) + "), and a booklet is never cut between runs: " +
                      (copies == 1
                           ? std::string("it goes as one run.")
                           : std::string("each copy goes as a run of its own, ") + kEachRun) +
                      " --signature SHEETS makes the score booklets that fit a run.");
    return runs;
  }
  std::string line = "One copy of " + Sheets(sheets) + " is more than a run holds (" +
                     RunHolds(runSheets) + "): each copy in " + std::to_string(groups.size()) +
                     " runs of whole booklets, ";
  for (size_t i = 0; i < groups.size(); ++i) {
    line += (i == 0                   ? ""
             : i + 1 == groups.size() ? ", then "
                                      : ", ") +
            Booklets(groups[i]) + " (" + Sheets(groups[i].sheets) + ")";
  }
  if (copies > 1) line += "; " + std::to_string(runs.size()) + " runs in all";
  header->push_back(line + "; " + kEachRun);
  return runs;
}

// The runs of two passes. Adds to `header` how the print is cut.
std::vector<PrintRun> CutIntoRuns(const std::vector<Signature>& booklets, int copies, int runSheets,
                                  std::vector<std::string>* header) {
  int sheets = 0;
  for (const Signature& booklet : booklets) sheets += booklet.sheets;
  // A whole copy that fits a run is repeated within runs; otherwise each copy is cut between its
  // booklets.
  if (sheets <= runSheets) {
    return RunsOfCopies(static_cast<int>(booklets.size()), sheets, copies, runSheets, header);
  }
  return RunsOfBooklets(booklets, sheets, copies, runSheets, header);
}

}  // namespace

const char* SidesKeyword(FlipEdge flip) {
  return flip == FlipEdge::Short ? kTwoSidedShortEdge : kTwoSidedLongEdge;
}

std::string BetweenPasses(StackBack back) {
  std::string how = StackBackWords(back);
  std::string meaning;
  // A StackBack value outside these four cases leaves the meaning empty.
  switch (back) {
    case StackBack::TurnedOver:
      meaning = "turned over the way a page of a calendar turns, from one short edge to the other";
      break;
    case StackBack::TurnedOverRound:
      meaning = "turned over the way a page of a calendar turns, then end to end";
      break;
    case StackBack::AsItCameOut:
      meaning = "the side that lay up stays up, and the edge that came out first goes in first";
      break;
    case StackBack::TurnedRound:
      meaning = "the side that lay up stays up, turned end to end";
      break;
  }
  return "Take the rest of the paper out of the tray and put the printed stack in, " + how +
         ": compared with how it came out of the printer, " + meaning + ".";
}

PrintPlan PlanPrint(const std::optional<PrinterProfile>& profile, const std::string& printer,
                    bool printsBothSides, const PlanRequest& request) {
  PrintPlan plan;
  // With no profile, DefaultProfile is used. The name is set to `printer` either way, because
  // HowItPrints and the notes read it from the profile.
  PrinterProfile used = profile ? *profile : DefaultProfile(printer, printsBothSides);
  used.printer = printer;
  // --run overrides the profile's run size.
  plan.runSheets = request.runSheets ? *request.runSheets : used.runSheets;
  // A profile of one pass on a printer that does not print both sides (any
  // more): two passes, the profile's own way of them, which is the guide's
  // unless its reader wrote another.
  bool oneSideOnly = !used.twoPasses && !printsBothSides;
  if (oneSideOnly) used.twoPasses = true;
  if (oneSideOnly) {
    plan.header.push_back(printer +
                          " does not print both sides: one side at a time, in two passes, as "
                          "the printing guide advises.");
  } else if (!request.pass) {
    plan.header.push_back(HowItPrints(used));
  }
  if (!profile) {
    plan.header.push_back("No trial on " + printer +
                          " yet: printing as the printing guide advises; booklet trial "
                          "--printer " +
                          printer + " makes it certain.");
  }
  // Only --pass first or --pass second sends one pass of two by itself.
  bool alone = request.pass == Pass::kFirst || request.pass == Pass::kSecond;
  // One pass is used when --pass single asks for it, or when no pass is named alone and the
  // profile prints both sides at once. An unset request.pass compares unequal to kSingle.
  if (request.pass == Pass::kSingle || (!alone && !used.twoPasses)) {
    // A --pass that is set can only be single here. A printer of one side only reaches this branch
    // only through --pass single, because oneSideOnly has already forced two passes.
    if (request.pass && !printsBothSides) {
      throw CommandError("--pass single: " + printer +
                         " does not print both sides; leave --pass out to print in two passes, "
                         "one side at a time");
    }
    // --pass single is kept against a two-pass profile, with a warning.
    if (request.pass && used.twoPasses) {
      plan.header.push_back("--pass single: the trial on " + printer +
                            " found two passes; a single pass may not fold into a booklet "
                            "that reads 1, 2, 3, ...");
    }
    plan.jobs.push_back(OnePassJob(used, request));
    NoteDepartures(used, plan.jobs.back(), request, &plan.header);
    return plan;
  }
  // Without a pass named alone, --backwards cannot say which of the two passes it means, so it is
  // refused.
  if (!alone && request.backwards) {
    throw CommandError("--backwards: the profile of " + printer +
                       " says which of its two passes hands out its sides the last sheet "
                       "first; give --pass first or --pass second with --backwards for that "
                       "pass");
  }
  // --pass first or --pass second on a one-pass profile switches to the guide's two passes, noted
  // as untried.
  if (alone && !used.twoPasses) {
    plan.header.push_back(
        std::string(request.pass == Pass::kFirst ? "--pass first" : "--pass second") + ": " +
        printer +
        " prints booklets in one pass; this pass goes one side at a time, as the printing "
        "guide advises for two passes, untried here.");
    used.twoPasses = true;
  }
  // The first pass sits at index 0 and the second at index 1, as PlanRuns reads them.
  plan.jobs.push_back(PassJob(used, Pass::kFirst, request));
  plan.jobs.push_back(PassJob(used, Pass::kSecond, request));
  plan.between = BetweenPasses(used.stackBack);
  plan.stackBack = used.stackBack;
  // firstJob is where sending starts within the first run; 1 skips the first pass under --pass
  // second.
  plan.firstJob = request.pass == Pass::kSecond ? 1 : 0;
  plan.firstPassAlone = request.pass == Pass::kFirst;
  // Departures are noted against the pass sent alone, or else against the second pass; --backwards
  // cannot reach this line without a pass named alone.
  NoteDepartures(used, plan.jobs[alone ? plan.firstJob : 1], request, &plan.header);
  return plan;
}

RunPlan PlanRuns(const PrintPlan& plan, const std::vector<Signature>& booklets, int copies,
                 int fromRun, const std::string& title) {
  RunPlan result;
  // A one-pass plan has one job and is never cut: all copies go as a single run.
  bool twoPasses = plan.jobs.size() == 2;
  if (twoPasses) {
    result.runs = CutIntoRuns(booklets, copies, plan.runSheets, &result.header);
  } else {
    int sheets = 0;
    for (const Signature& booklet : booklets) sheets += booklet.sheets;
    result.runs.push_back({copies, 0, static_cast<int>(booklets.size()), copies * sheets});
  }
  int count = static_cast<int>(result.runs.size());
  // --from-run counts from 1, so a one-pass plan accepts only 1.
  if (fromRun < 1 || fromRun > count) {
    throw CommandError(
        "--from-run " + std::to_string(fromRun) + ": the print has " +
        (count == 1 ? std::string("one run")
                    : std::to_string(count) + " runs (of at most " + Sheets(plan.runSheets) + ")"));
  }
  // With one run, no "of run" words are added to any name or prompt.
  auto ofRun = [&](size_t run) {
    return count == 1 ? std::string()
                      : " of run " + std::to_string(run + 1) + " of " + std::to_string(count);
  };
  std::string stack = StackBackWords(plan.stackBack);
  size_t start = static_cast<size_t>(fromRun - 1);
  // The header says how the print is cut short. With the first pass alone, sending ends after the
  // starting run's first pass. With the second pass alone, sending starts at that run's second
  // pass. --from-run by itself only skips earlier runs.
  if (plan.firstPassAlone) {
    result.header.push_back(
        "The first pass" + ofRun(start) + " alone. Then put the printed stack back into the tray " +
        stack + ", and send " +
        (count == 1 ? std::string("the second pass with --pass second")
                    : "the rest with " +
                          (fromRun > 1 ? "--from-run " + std::to_string(fromRun) + " " : "") +
                          "--pass second") +
        ".");
  } else if (plan.firstJob == 1) {
    result.header.push_back(
        (count == 1 ? std::string("The second pass alone, onto the stack of the first pass")
                    : "The second pass" + ofRun(start) + ", onto the stack of its first pass") +
        ", put back into the tray " + stack +
        (start + 1 < result.runs.size() ? "; then the runs after it" : "") + ".");
  } else if (fromRun > 1) {
    result.header.push_back("From run " + std::to_string(fromRun) + " of " + std::to_string(count) +
                            " on.");
  }
  for (size_t run = start; run < result.runs.size(); ++run) {
    // Only the starting run begins at firstJob, and later runs send both passes. With
    // firstPassAlone, only job 0 is sent, and the loop stops after the starting run.
    size_t first = run == start ? plan.firstJob : 0;
    size_t end = plan.firstPassAlone ? 1 : plan.jobs.size();
    for (size_t job = first; job < end; ++job) {
      PlannedSend send{run, job, title, "the booklet", ""};
      Pass pass = plan.jobs[job].pass;
      if (pass != Pass::kSingle) {
        const char* name = pass == Pass::kFirst ? "first pass" : "second pass";
        // With the title "Trio" and three runs, the second pass of run index 1 is named "Trio (run
        // 2 of 3, second pass)".
        send.name += count == 1 ? std::string(" (") + name + ")"
                                : " (run " + std::to_string(run + 1) + " of " +
                                      std::to_string(count) + ", " + name + ")";
        send.what = std::string("the ") + name + ofRun(run);
      }
      // The first send has no words before it. Each later send shows its words and waits for
      // Enter.
      if (!result.sends.empty()) {
        // job > 0 is the second pass within the same run, sent after the printed stack is put
        // back.
        if (job > 0) {
          send.before = plan.between + " Then press Enter for the second pass" + ofRun(run) + ".";
        } else {
          // `run` counts from 0, so it equals the number of the run just printed: at run index 1
          // the words say that run 1 is printed and ask for run 2.
          send.before = "Run " + std::to_string(run) + " of " + std::to_string(count) +
                        " is printed: take its sheets out of the output tray and set them " +
                        "aside, and put " + Sheets(result.runs[run].sheets) +
                        " of paper into the tray for run " + std::to_string(run + 1) +
                        ". Then press Enter for run " + std::to_string(run + 1) + " of " +
                        std::to_string(count) + ".";
        }
      }
      result.sends.push_back(send);
    }
    if (plan.firstPassAlone) break;
  }
  return result;
}
