// The jobs a booklet goes to a printer as, from its profile and what the
// user asked. That they print right on every printer is proved on the
// printer model (tests/pdf/printer_session_test.cpp); here, what the plan
// does with the user's own options and with a printer that cannot do what
// its profile says.
#include "print/print_plan.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "base/error.h"

namespace {

constexpr Pass kSingle = Pass::kSingle;
constexpr Pass kFirst = Pass::kFirst;
constexpr Pass kSecond = Pass::kSecond;

PrinterProfile OnePass(FlipEdge flip, bool otherEdge) {
  PrinterProfile profile = DefaultProfile("P", true);
  profile.flip = flip;
  profile.otherEdge = otherEdge;
  return profile;
}

PrinterProfile TwoPasses(StackBack back, bool first, bool second) {
  PrinterProfile profile = DefaultProfile("P", false);
  profile.stackBack = back;
  profile.backwardsFirst = first;
  profile.backwardsSecond = second;
  return profile;
}

std::string Describe(const std::vector<PlannedJob>& jobs) {
  std::string text;
  for (const PlannedJob& job : jobs) {
    text += std::string("[pass ") + PassName(job.pass) + (job.backwards ? " backwards" : "") +
            (job.otherEdge ? " other-edge" : "") + " " + job.sides + "]";
  }
  return text;
}

TEST(PrintPlan, SendsThePassesThatTheProfileAndTheUserAskFor) {
  const PrinterProfile kLongTurned = OnePass(FlipEdge::Long, true);
  const PrinterProfile kRoundSecond = TwoPasses(StackBack::TurnedRound, false, true);
  const PrinterProfile kOverFirst = TwoPasses(StackBack::TurnedOver, true, false);
  struct Case {
    const char* what;
    std::optional<PrinterProfile> profile;
    bool bothSides;
    PlanRequest request;
    std::vector<PlannedJob> jobs;
    const char* between;  // the stack's words between two jobs
    const char* said;     // a header line holds this; or the error, when there are no jobs
  };
  const Case kCases[] = {
      {"no profile, both sides",
       std::nullopt,
       true,
       {},
       {{kSingle, false, false, kTwoSidedShortEdge}},
       "",
       "No trial on P yet"},
      {"no profile, one side at a time",
       std::nullopt,
       false,
       {},
       {{kFirst, false, false, kOneSided}, {kSecond, false, false, kOneSided}},
       "turned over on its short edge:",
       "No trial on P yet"},
      {"the long edge, the backs turned",
       kLongTurned,
       true,
       {},
       {{kSingle, false, true, kTwoSidedLongEdge}},
       "",
       "flipping on the long edge"},
      {"a profile of one pass on a printer that no longer prints both sides",
       kLongTurned,
       false,
       {},
       {{kFirst, false, false, kOneSided}, {kSecond, false, false, kOneSided}},
       "turned over on its short edge:",
       "does not print both sides"},
      {"two passes on a printer that prints both sides",
       kRoundSecond,
       true,
       {},
       {{kFirst, false, false, kOneSided}, {kSecond, true, false, kOneSided}},
       "as it came out, then turned round:",
       "in two passes"},
      {"--pass first alone",
       kRoundSecond,
       true,
       {kFirst},
       {{kFirst, false, false, kOneSided}},
       "",
       "put the printed stack back into the tray as it came out, then turned round, and send "
       "the second pass with --pass second"},
      {"--pass second alone",
       kRoundSecond,
       false,
       {kSecond},
       {{kSecond, true, false, kOneSided}},
       "",
       "as it came out, then turned round"},
      {"--pass first --backwards",
       kRoundSecond,
       false,
       {kFirst, true},
       {{kFirst, true, false, kOneSided}},
       "",
       "--backwards: this pass"},
      {"--backwards where the profile pairs backwards already",
       kOverFirst,
       false,
       {kFirst, true},
       {{kFirst, true, false, kOneSided}},
       "",
       "The first pass alone"},
      {"--backwards for both passes",
       kRoundSecond,
       false,
       {std::nullopt, true},
       {},
       "",
       "--backwards: the profile of P says which"},
      {"--pass second where the trial found one pass",
       kLongTurned,
       true,
       {kSecond},
       {{kSecond, false, false, kOneSided}},
       "",
       "untried here"},
      {"--pass single on a printer of one side",
       std::nullopt,
       false,
       {kSingle},
       {},
       "",
       "--pass single: P does not print both sides"},
      {"--pass single where the trial found two passes",
       kRoundSecond,
       true,
       {kSingle},
       {{kSingle, false, false, kTwoSidedShortEdge}},
       "",
       "found two passes"},
      {"--backwards in a single pass: the same booklet",
       kLongTurned,
       true,
       {std::nullopt, true},
       {{kSingle, true, true, kTwoSidedLongEdge}},
       "",
       "long edge"},
      {"--other-edge",
       std::nullopt,
       true,
       {std::nullopt, false, true},
       {{kSingle, false, true, kTwoSidedShortEdge}},
       "",
       "--other-edge: every back side"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // A plan that cannot be made is refused with an error naming the option.
    PrintPlan plan;
    std::string said;
    try {
      plan = PlanPrint(c.profile, "P", c.bothSides, c.request);
      EXPECT_FALSE(c.jobs.empty()) << "a plan where a refusal was due";
    } catch (const CommandError& e) {
      EXPECT_TRUE(c.jobs.empty()) << e.what();
      said = e.what();
    }
    EXPECT_EQ(Describe(plan.jobs), Describe(c.jobs));
    if (std::string(c.between).empty()) {
      EXPECT_EQ(plan.between, "");
    } else {
      EXPECT_NE(plan.between.find(c.between), std::string::npos) << plan.between;
    }
    for (const std::string& line : plan.header) said += line + "\n";
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// A user who stopped between the two passes sends the rest later: the two
// passes sent alone are the two passes sent together.
TEST(PrintPlan, ThePassesSentAloneAreThoseSentTogether) {
  for (bool bothSides : {true, false}) {
    for (const PrinterProfile& profile :
         {TwoPasses(StackBack::TurnedOverRound, true, true),
          TwoPasses(StackBack::AsItCameOut, false, true), OnePass(FlipEdge::Short, false)}) {
      if (!profile.twoPasses && bothSides) continue;
      SCOPED_TRACE(std::to_string(bothSides) + " " + std::to_string(profile.backwardsFirst));
      PrintPlan whole = PlanPrint(profile, "P", bothSides, {});
      PrintPlan first = PlanPrint(profile, "P", bothSides, {std::optional<Pass>(kFirst)});
      PrintPlan second = PlanPrint(profile, "P", bothSides, {std::optional<Pass>(kSecond)});
      ASSERT_EQ(first.jobs.size(), 1u);
      ASSERT_EQ(second.jobs.size(), 1u);
      EXPECT_EQ(Describe(whole.jobs), Describe({first.jobs[0], second.jobs[0]}));
    }
  }
}

}  // namespace
