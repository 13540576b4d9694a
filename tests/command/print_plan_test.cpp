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

// Checks two functions. PlanPrint turns an optional printer profile, whether the printer prints
// both sides, and the user's request into a PrintPlan of jobs, header lines and the words between
// passes. PlanRuns lays such a plan over a score's booklets and copies as runs that fit the --run
// sheet limit, each run a list of sends. Each PlanRuns call here takes a plan from PlanPrint.
// Refusals from either come as CommandError and are checked by their text. The Describe overloads
// flatten jobs and runs into strings, so a mismatch prints whole lists. kSingle, kFirst and
// kSecond shorten the tables.
constexpr Pass kSingle = Pass::kSingle;
constexpr Pass kFirst = Pass::kFirst;
constexpr Pass kSecond = Pass::kSecond;

// Starts from DefaultProfile("P", true) and sets the flip edge and otherEdge. The tests use it for
// a printer whose trial found one pass.
PrinterProfile OnePass(FlipEdge flip, bool otherEdge) {
  PrinterProfile profile = DefaultProfile("P", true);
  profile.flip = flip;
  profile.otherEdge = otherEdge;
  return profile;
}

// Starts from DefaultProfile("P", false) and sets how the printed stack goes back into the tray
// between passes, and whether the first and the second pass each run backwards.
PrinterProfile TwoPasses(StackBack back, bool first, bool second) {
  PrinterProfile profile = DefaultProfile("P", false);
  profile.stackBack = back;
  profile.backwardsFirst = first;
  profile.backwardsSecond = second;
  return profile;
}

// Writes one bracket per job, with its pass, the backwards and other-edge flags and its sides, so
// a mismatch shows every job of both lists.
std::string Describe(const std::vector<PlannedJob>& jobs) {
  std::string text;
  for (const PlannedJob& job : jobs) {
    text += std::string("[pass ") + PassName(job.pass) + (job.backwards ? " backwards" : "") +
            (job.otherEdge ? " other-edge" : "") + " " + job.sides + "]";
  }
  return text;
}

// The jobs that a plan sends for one run of one booklet: from where it
// starts to where it ends.
std::vector<PlannedJob> Sent(const PrintPlan& plan) {
  std::vector<PlannedJob> sent;
  // Plans one booklet (page 1, 8 pages, 2 sheets), one copy, from run 1, and maps each send to its
  // job through send.job. A plan for one pass alone thus yields only that pass's job.
  for (const PlannedSend& send : PlanRuns(plan, {{1, 8, 2}}, 1, 1, "score.pdf").sends) {
    sent.push_back(plan.jobs[send.job]);
  }
  return sent;
}

TEST(PrintPlan, SendsThePassesThatTheProfileAndTheUserAskFor) {
  const PrinterProfile kLongTurned = OnePass(FlipEdge::Long, true);
  const PrinterProfile kRoundSecond = TwoPasses(StackBack::TurnedRound, false, true);
  const PrinterProfile kOverFirst = TwoPasses(StackBack::TurnedOver, true, false);
  struct Case {
    const char* what;
    std::optional<PrinterProfile> profile;
    bool bothSides;
    // The user's options in the order pass, backwards, other edge, run sheets; {} asks for
    // nothing.
    PlanRequest request;
    // Each job as pass, backwards, other edge, sides. An empty list means PlanPrint must refuse.
    std::vector<PlannedJob> jobs;
    // The stack's words between the two passes of a run; a pass alone
    // has them for the runs after it.
    const char* between;
    const char* said;  // a header line holds this; or the error, when there are no jobs
  };
  // Without a profile, a printer of both sides gets one short-edge job, and a printer of one side
  // gets two one-sided passes. --pass picks one pass of a two-pass plan, or a pass the trial did
  // not find, with words saying so. Here --backwards without --pass on a two-pass profile is
  // refused, and so is --pass single on a printer of one side.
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
       "as it came out, then turned round:",
       "put the printed stack back into the tray as it came out, then turned round, and send "
       "the second pass with --pass second"},
      {"--pass second alone",
       kRoundSecond,
       false,
       {kSecond},
       {{kSecond, true, false, kOneSided}},
       "as it came out, then turned round:",
       "as it came out, then turned round"},
      {"--pass first --backwards",
       kRoundSecond,
       false,
       {kFirst, true},
       {{kFirst, true, false, kOneSided}},
       "as it came out, then turned round:",
       "--backwards: this pass hands out its sides the last sheet first"},
      {"--backwards where the profile pairs backwards already",
       kOverFirst,
       false,
       {kFirst, true},
       {{kFirst, true, false, kOneSided}},
       "turned over on its short edge:",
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
       "turned over on its short edge:",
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
      // A plan where a refusal was due fails the case, and so does a refusal where a plan was due.
      plan = PlanPrint(c.profile, "P", c.bothSides, c.request);
      EXPECT_FALSE(c.jobs.empty()) << "a plan where a refusal was due";
    } catch (const CommandError& e) {
      EXPECT_TRUE(c.jobs.empty()) << e.what();
      said = e.what();
    }
    // Sent calls PlanRuns, so it is skipped for a refused plan, which has no jobs to send.
    EXPECT_EQ(Describe(plan.jobs.empty() ? plan.jobs : Sent(plan)), Describe(c.jobs));
    if (std::string(c.between).empty()) {
      EXPECT_EQ(plan.between, "");
    } else {
      EXPECT_NE(plan.between.find(c.between), std::string::npos) << plan.between;
    }
    // said gathers the refusal text, the plan's header and, for a plan with jobs, the header of
    // its runs. The expected words may stand in any of these.
    for (const std::string& line : plan.header) said += line + "\n";
    if (!plan.jobs.empty()) {
      for (const std::string& line : PlanRuns(plan, {{1, 8, 2}}, 1, 1, "score.pdf").header) {
        said += line + "\n";
      }
    }
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
}

// A user who stopped between the two passes sends the rest later: the two
// passes sent alone are the two passes sent together.
TEST(PrintPlan, ThePassesSentAloneAreThoseSentTogether) {
  // Covers a two-pass profile whose stack goes back turned over and round with both passes
  // backwards, one whose stack goes back as it came out with only the second pass backwards, and a
  // one-pass profile.
  for (bool bothSides : {true, false}) {
    for (const PrinterProfile& profile :
         {TwoPasses(StackBack::TurnedOverRound, true, true),
          TwoPasses(StackBack::AsItCameOut, false, true), OnePass(FlipEdge::Short, false)}) {
      // A one-pass profile on a printer of both sides plans a single job, with no first and second
      // pass to send apart.
      if (!profile.twoPasses && bothSides) continue;
      // Labels the case by bothSides and backwardsFirst, which differ between the two two-pass
      // profiles.
      SCOPED_TRACE(std::to_string(bothSides) + " " + std::to_string(profile.backwardsFirst));
      PrintPlan whole = PlanPrint(profile, "P", bothSides, {});
      PrintPlan first = PlanPrint(profile, "P", bothSides, {std::optional<Pass>(kFirst)});
      PrintPlan second = PlanPrint(profile, "P", bothSides, {std::optional<Pass>(kSecond)});
      ASSERT_EQ(Sent(first).size(), 1u);
      ASSERT_EQ(Sent(second).size(), 1u);
      // The whole plan must send the first pass and then the second, the same jobs as the two sent
      // alone.
      EXPECT_EQ(Describe(Sent(whole)), Describe({Sent(first)[0], Sent(second)[0]}));
    }
  }
}

// The booklets of a score, each of these sheets, as Signatures gives them.
std::vector<Signature> BookletsOf(const std::vector<int>& sheets) {
  std::vector<Signature> booklets;
  int page = 1;
  for (int each : sheets) {
    // Each sheet carries 4 pages, so {5, 5, 3} gives {1, 20, 5}, {21, 20, 5} and {41, 12, 3}.
    booklets.push_back({page, 4 * each, each});
    page += 4 * each;
  }
  return booklets;
}

PrintPlan TwoPassPlan(int runSheets, std::optional<Pass> pass = std::nullopt) {
  // Builds the plan on a printer that does not print both sides, and sets only the pass and the
  // run's sheet limit in the request.
  return PlanPrint(DefaultProfile("P", false), "P", false, {pass, false, false, runSheets});
}

std::string Describe(const std::vector<PrintRun>& runs) {
  std::string text;
  for (const PrintRun& run : runs) {
    // The first booklet is shown counted from 1, so kFive reads [5x booklets 1+1, 50 sheets].
    text += "[" + std::to_string(run.copies) + "x booklets " +
            std::to_string(run.firstBooklet + 1) + "+" + std::to_string(run.booklets) + ", " +
            std::to_string(run.sheets) + " sheets]";
  }
  return text;
}

std::string Joined(const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return text;
}

TEST(PrintRuns, ARunHoldsWholeCopiesOrWholeBookletsThatFitTheTray) {
  struct Case {
    const char* what;
    std::vector<int> sheets;  // of each booklet
    int copies;
    int runSheets;
    bool twoPasses;
    std::vector<PrintRun> runs;
    const char* said;  // in the header; "" for no header at all
  };
  // Five copies of the one 10-sheet booklet: 50 sheets, exactly a 50-sheet run.
  const PrintRun kFive{5, 0, 1, 50};
  // 30 copies at 5 a run make 6 runs, and 31 copies leave a 7th run of 1 copy. A single-pass plan
  // puts all 300 sheets in one run, whatever the limit. A 15-sheet booklet is larger than a
  // 10-sheet run, so it goes alone, one copy a run. Six 10-sheet booklets give each copy a run of
  // booklets 1 to 5 and a run of booklet 6.
  const Case kCases[] = {
      {"30 copies of 10 sheets",
       {10},
       30,
       50,
       true,
       {kFive, kFive, kFive, kFive, kFive, kFive},
       "30 copies of 10 sheets go in 6 runs of 5 copies (50 sheets; a run holds at most 50 "
       "sheets, --run); each run its first pass, the stack put back, and its second pass."},
      {"31 copies: the last run shorter",
       {10},
       31,
       50,
       true,
       {kFive, kFive, kFive, kFive, kFive, kFive, {1, 0, 1, 10}},
       "go in 7 runs (a run holds at most 50 sheets, --run): 6 of 5 copies (50 sheets) and the "
       "last of 1 copy (10 sheets)"},
      {"copies that fit one run", {10}, 5, 50, true, {{5, 0, 1, 50}}, ""},
      {"one pass needs no runs", {10}, 30, 50, false, {{30, 0, 1, 300}}, ""},
      {"one booklet more than a run",
       {15},
       2,
       10,
       true,
       {{1, 0, 1, 15}, {1, 0, 1, 15}},
       "One booklet of 15 sheets is more than a run holds (a run holds at most 10 sheets, "
       "--run), and a booklet is never cut between runs"},
      {"booklets in runs",
       {10, 10, 10, 10, 10, 10},
       2,
       50,
       true,
       {{1, 0, 5, 50}, {1, 5, 1, 10}, {1, 0, 5, 50}, {1, 5, 1, 10}},
       "each copy in 2 runs of whole booklets, booklets 1 to 5 (50 sheets), then booklet 6 (10 "
       "sheets); 4 runs in all"},
      {"a booklet that fills a run alone",
       {5, 5, 3},
       1,
       8,
       true,
       {{1, 0, 1, 5}, {1, 1, 2, 8}},
       "booklet 1 (5 sheets), then booklets 2 and 3 (8 sheets)"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    // runSheets reaches only the two-pass plan; the single-pass plan takes the default request.
    PrintPlan plan =
        c.twoPasses ? TwoPassPlan(c.runSheets) : PlanPrint(std::nullopt, "P", true, {});
    RunPlan runs = PlanRuns(plan, BookletsOf(c.sheets), c.copies, 1, "score.pdf");
    EXPECT_EQ(Describe(runs.runs), Describe(c.runs));
    std::string said = Joined(runs.header);
    if (std::string(c.said).empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
  }
}

// Every copy of every booklet is printed once, in order, by runs of whole
// booklets that fit the run's sheets (but one booklet that is larger).
TEST(PrintRuns, EveryBookletOfEveryCopyIsPrintedOnceInRunsThatFit) {
  for (int pages : {1, 7, 9, 40, 45, 77}) {
    for (int each : {0, 1, 2, 5}) {
      std::vector<Signature> booklets = Signatures(pages, each);
      // The sheets in one copy of the score, used below to count the whole copies that fit a run.
      int total = 0;
      for (const Signature& booklet : booklets) total += booklet.sheets;
      for (int copies : {1, 2, 7}) {
        for (int runSheets : {1, 3, 8, 10, 25, 50}) {
          SCOPED_TRACE(std::to_string(pages) + " pages, --signature " + std::to_string(each) +
                       ", " + std::to_string(copies) + " copies, --run " +
                       std::to_string(runSheets));
          RunPlan plan = PlanRuns(TwoPassPlan(runSheets), booklets, copies, 1, "s");
          // The booklets in the order the runs print them, once per copy.
          std::vector<int> printed;
          for (const PrintRun& run : plan.runs) {
            ASSERT_GE(run.booklets, 1);
            ASSERT_LE(run.firstBooklet + run.booklets, static_cast<int>(booklets.size()));
            int sheets = 0;
            for (int b = run.firstBooklet; b < run.firstBooklet + run.booklets; ++b) {
              sheets += booklets[b].sheets;
            }
            EXPECT_EQ(run.sheets, sheets * run.copies);
            // Only a run of one booklet and one copy may go over the limit, since a booklet is
            // never split between runs.
            bool alone = run.booklets == 1 && run.copies == 1;
            EXPECT_TRUE(run.sheets <= runSheets || alone) << Describe({run});
            // Expands each run into the booklet indices it prints, copy after copy. These must
            // equal 0 to n−1 once per copy: nothing skipped, repeated or out of order.
            for (int copy = 0; copy < run.copies; ++copy) {
              for (int b = run.firstBooklet; b < run.firstBooklet + run.booklets; ++b) {
                printed.push_back(b);
              }
            }
          }
          std::vector<int> expected;
          for (int copy = 0; copy < copies; ++copy) {
            for (int b = 0; b < static_cast<int>(booklets.size()); ++b) expected.push_back(b);
          }
          EXPECT_EQ(printed, expected);
          // As many whole copies to a run as fit: no run could take more.
          if (total <= runSheets) {
            // A run holds runSheets / total whole copies, so the runs number copies over that,
            // rounded up. With total 10 and a 25-sheet run, 2 copies fit a run, so 7 copies need
            // (7 + 1) / 2 = 4 runs.
            EXPECT_EQ(plan.runs.size(),
                      static_cast<size_t>((copies + runSheets / total - 1) / (runSheets / total)));
          }
        }
      }
    }
  }
}

// Each run's first pass, the words on the stack and the prompt naming the
// run, its second pass; then the words to take the run out and the prompt
// for the next. A print that starts later starts where it is asked.
TEST(PrintRuns, EachRunIsItsFirstPassThePromptItsSecondPassThenTheNextRun) {
  // One expected send: its run and its job, both counted from 0 (job 0 is the first pass, 1 the
  // second), then the send's name and the words naming it.
  struct Sent {
    size_t run;
    size_t job;
    std::string name;
    std::string what;
    std::string before;  // the words end with this; "" for none
  };
  const std::string kStack =
      "turned over on its short edge: compared with how it came out of the printer";
  struct Case {
    const char* what;
    std::optional<Pass> pass;
    int fromRun;
    std::vector<Sent> sends;
    const char* said;  // in the header
  };
  // Two copies of one 10-sheet booklet with a 10-sheet run make 2 runs of 1 copy. A print started
  // at the second pass of run 1 has no words before its first send; the header tells how to put
  // the stack back.
  const Case kCases[] = {
      {"the whole print",
       std::nullopt,
       1,
       {{0, 0, "s.pdf (run 1 of 2, first pass)", "the first pass of run 1 of 2", ""},
        {0, 1, "s.pdf (run 1 of 2, second pass)", "the second pass of run 1 of 2",
         "Then press Enter for the second pass of run 1 of 2."},
        {1, 0, "s.pdf (run 2 of 2, first pass)", "the first pass of run 2 of 2",
         "Run 1 of 2 is printed: take its sheets out of the output tray and set them aside, and "
         "put 10 sheets of paper into the tray for run 2. Then press Enter for run 2 of 2."},
        {1, 1, "s.pdf (run 2 of 2, second pass)", "the second pass of run 2 of 2",
         "Then press Enter for the second pass of run 2 of 2."}},
       "2 copies of 10 sheets go in 2 runs of 1 copy"},
      {"from the second run",
       std::nullopt,
       2,
       {{1, 0, "s.pdf (run 2 of 2, first pass)", "the first pass of run 2 of 2", ""},
        {1, 1, "s.pdf (run 2 of 2, second pass)", "the second pass of run 2 of 2",
         "Then press Enter for the second pass of run 2 of 2."}},
       "From run 2 of 2 on."},
      {"from the second pass of the first run",
       Pass::kSecond,
       1,
       {{0, 1, "s.pdf (run 1 of 2, second pass)", "the second pass of run 1 of 2", ""},
        {1, 0, "s.pdf (run 2 of 2, first pass)", "the first pass of run 2 of 2",
         "Then press Enter for run 2 of 2."},
        {1, 1, "s.pdf (run 2 of 2, second pass)", "the second pass of run 2 of 2",
         "Then press Enter for the second pass of run 2 of 2."}},
       "The second pass of run 1 of 2, onto the stack of its first pass, put back into the tray "
       "turned over on its short edge; then the runs after it."},
      {"the first pass of the second run alone",
       Pass::kFirst,
       2,
       {{1, 0, "s.pdf (run 2 of 2, first pass)", "the first pass of run 2 of 2", ""}},
       "The first pass of run 2 of 2 alone. Then put the printed stack back into the tray turned "
       "over on its short edge, and send the rest with --from-run 2 --pass second."},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    RunPlan runs = PlanRuns(TwoPassPlan(10, c.pass), BookletsOf({10}), 2, c.fromRun, "s.pdf");
    ASSERT_EQ(runs.sends.size(), c.sends.size());
    for (size_t i = 0; i < c.sends.size(); ++i) {
      SCOPED_TRACE("send " + std::to_string(i + 1));
      const PlannedSend& send = runs.sends[i];
      const Sent& expected = c.sends[i];
      EXPECT_EQ(send.run, expected.run);
      EXPECT_EQ(send.job, expected.job);
      EXPECT_EQ(send.name, expected.name);
      EXPECT_EQ(send.what, expected.what);
      if (expected.before.empty()) {
        EXPECT_EQ(send.before, "");
      } else {
        // before must end with the expected words; what comes ahead of them is not compared.
        EXPECT_TRUE(send.before.size() >= expected.before.size() &&
                    send.before.compare(send.before.size() - expected.before.size(),
                                        std::string::npos, expected.before) == 0)
            << send.before;
      }
      // Before a second pass, how to put the stack back.
      EXPECT_EQ(send.before.find(kStack) != std::string::npos, i > 0 && expected.job == 1)
          << send.before;
    }
    std::string said = Joined(runs.header);
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
  }
  // One run: the words of a print in two passes, as they were before runs.
  RunPlan one = PlanRuns(TwoPassPlan(50), BookletsOf({2}), 1, 1, "s.pdf");
  ASSERT_EQ(one.sends.size(), 2u);
  // With a single run, the names leave out the run count and no header is made.
  EXPECT_EQ(one.sends[0].name, "s.pdf (first pass)");
  EXPECT_EQ(one.sends[1].what, "the second pass");
  EXPECT_NE(one.sends[1].before.find(". Then press Enter for the second pass."), std::string::npos);
  EXPECT_TRUE(one.header.empty());
}

TEST(PrintRuns, ARunThatThePrintDoesNotHaveIsRefused) {
  // The print has 2 runs of 1 copy, so runs 0 and 3 lie outside 1 to 2, and the message names the
  // run count and the limit.
  for (int fromRun : {0, 3}) {
    SCOPED_TRACE(fromRun);
    try {
      PlanRuns(TwoPassPlan(10), BookletsOf({10}), 2, fromRun, "s.pdf");
      ADD_FAILURE() << "no refusal";
    } catch (const CommandError& e) {
      EXPECT_EQ(std::string(e.what()), "--from-run " + std::to_string(fromRun) +
                                           ": the print has 2 runs (of at most 10 sheets)");
    }
  }
  try {
    // A single-pass plan has one run whatever the copies, so --from-run 2 is refused with the
    // shorter wording.
    PlanRuns(PlanPrint(std::nullopt, "P", true, {}), BookletsOf({10}), 30, 2, "s.pdf");
    ADD_FAILURE() << "no refusal";
  } catch (const CommandError& e) {
    EXPECT_EQ(std::string(e.what()), "--from-run 2: the print has one run");
  }
}

// A printer that does not print both sides, whose profile says one pass:
// one line says how it prints, not two lines that say the same.
TEST(PrintPlan, OneLineSaysThatAPrinterPrintsOneSideAtATime) {
  PrintPlan plan = PlanPrint(OnePass(FlipEdge::Short, false), "P", false, {});
  std::string said = Joined(plan.header);
  // The header is compared whole, so it must be exactly this one line.
  EXPECT_EQ(said,
            "P does not print both sides: one side at a time, in two passes, as the printing "
            "guide advises.\n");
}

}  // namespace
