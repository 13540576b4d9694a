#include "print/print_plan.h"

#include "base/error.h"

namespace {

PlannedJob OnePassJob(const PrinterProfile& profile, const PlanRequest& request) {
  return {Pass::kSingle, request.backwards, profile.otherEdge || request.otherEdge,
          SidesKeyword(profile.flip)};
}

// A pass of two, sent one-sided, paired backwards as the profile says for
// it or as --backwards asks.
PlannedJob PassJob(const PrinterProfile& profile, Pass pass, const PlanRequest& request) {
  bool backwards = pass == Pass::kFirst ? profile.backwardsFirst : profile.backwardsSecond;
  return {pass, backwards || request.backwards, request.otherEdge, kOneSided};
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
  bool profileBackwards = job.pass == Pass::kFirst    ? profile.backwardsFirst
                          : job.pass == Pass::kSecond ? profile.backwardsSecond
                                                      : false;
  if (request.backwards && !profileBackwards && job.pass != Pass::kSingle) {
    header->push_back(
        "--backwards: this pass hands out its sides backwards, which the profile of " +
        profile.printer + " does not ask for.");
  }
  bool profileOtherEdge = job.pass == Pass::kSingle && profile.otherEdge;
  if (request.otherEdge && !profileOtherEdge) {
    header->push_back("--other-edge: every back side turned half a turn, which the profile of " +
                      profile.printer + " does not ask for.");
  }
}

// One pass alone, as --pass asks: for a user who stopped between the two.
PrintPlan OnePassAlone(const PrinterProfile& profile, bool printsBothSides,
                       const PlanRequest& request, PrintPlan plan) {
  Pass pass = *request.pass;
  if (pass == Pass::kSingle) {
    if (!printsBothSides) {
      throw CommandError("--pass single: " + profile.printer +
                         " does not print both sides; leave --pass out to print in two passes, one "
                         "side at a time");
    }
    if (profile.twoPasses) {
      plan.header.push_back("--pass single: the trial on " + profile.printer +
                            " found two passes; a single pass may not fold into a booklet "
                            "that reads 1, 2, 3, ...");
    }
    plan.jobs.push_back(OnePassJob(profile, request));
  } else {
    if (!profile.twoPasses) {
      plan.header.push_back(std::string(pass == Pass::kFirst ? "--pass first" : "--pass second") +
                            ": " + profile.printer +
                            " prints booklets in one pass; this pass goes one side at a time, "
                            "as the printing guide advises for two passes, untried here.");
    }
    plan.jobs.push_back(PassJob(profile, pass, request));
    std::string stack = StackBackWords(profile.stackBack);
    plan.header.push_back(
        pass == Pass::kFirst
            ? "The first pass alone. Then put the printed stack back into the tray " + stack +
                  ", and send the second pass with --pass second."
            : "The second pass alone, onto the stack of the first pass, put back into the tray " +
                  stack + ".");
  }
  NoteDepartures(profile, plan.jobs.back(), request, &plan.header);
  return plan;
}

}  // namespace

const char* SidesKeyword(FlipEdge flip) {
  return flip == FlipEdge::Short ? kTwoSidedShortEdge : kTwoSidedLongEdge;
}

std::string BetweenPasses(StackBack back) {
  std::string how = StackBackWords(back);
  std::string meaning;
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
         ": compared with how it came out of the printer, " + meaning +
         ". Then press Enter for the second pass.";
}

PrintPlan PlanPrint(const std::optional<PrinterProfile>& profile, const std::string& printer,
                    bool printsBothSides, const PlanRequest& request) {
  PrintPlan plan;
  PrinterProfile used = profile ? *profile : DefaultProfile(printer, printsBothSides);
  used.printer = printer;
  if (!profile) {
    plan.header.push_back("No trial on " + printer +
                          " yet: printing as the printing guide advises; booklet trial "
                          "--printer " +
                          printer + " makes it certain.");
  }
  if (!used.twoPasses && !printsBothSides) {
    plan.header.push_back(printer +
                          " does not print both sides: printing in two passes, one "
                          "side at a time, as the printing guide advises.");
    // The profile's own way of two passes: the guide's, unless its reader
    // wrote another.
    used.twoPasses = true;
  }
  if (request.pass) return OnePassAlone(used, printsBothSides, request, plan);
  plan.header.insert(plan.header.begin(), HowItPrints(used));
  if (!used.twoPasses) {
    plan.jobs.push_back(OnePassJob(used, request));
    NoteDepartures(used, plan.jobs.back(), request, &plan.header);
    return plan;
  }
  if (request.backwards) {
    throw CommandError("--backwards: the profile of " + printer +
                       " says which of its two passes hands out its sides backwards; give --pass "
                       "first or --pass second with --backwards to send that pass alone");
  }
  plan.jobs.push_back(PassJob(used, Pass::kFirst, request));
  plan.jobs.push_back(PassJob(used, Pass::kSecond, request));
  plan.between = BetweenPasses(used.stackBack);
  NoteDepartures(used, plan.jobs.back(), request, &plan.header);
  return plan;
}
