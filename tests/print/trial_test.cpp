// `booklet trial --printer` when the user does not see it through: the
// input ends before the last answer, the answers lead nowhere, the printer
// is not there. No profile is written then, and the status is 2.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "print/printer_profile.h"
#include "print_bed.h"

namespace {

using namespace print_bed;

TEST(TrialOnAPrinter, WritesNoProfileUnlessTheTrialEnds) {
  struct Case {
    const char* what;
    std::string printer;
    std::vector<std::string> typing;
    size_t jobs;       // trial jobs that the queue receives
    std::string said;  // in the message
  };
  const Case kCases[] = {
      // what, printer, what the user types, trial jobs, the message
      {"the input ends at the first question",
       kBothSides,
       {},
       1,
       "the input ended before the questions were answered"},
      {"the input ends between the trial's passes",
       kOneSide,
       {},
       1,
       "stopped between the trial's passes"},
      // Two passes whose second always lands on page 1's side: the trial is
      // printed again, as the stack went back, until the trials run out.
      {"the answers lead nowhere",
       kOneSide,
       {"", "3", "", "3", "", "3", "", "3", "", "3"},
       6,
       "lead to no way of printing"},
      {"no such printer", "nosuch", {}, 0, "no printer \"nosuch\""},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreshFolder();
    int before = LastJob();
    Typing typing(c.typing);
    Ran ran = Trial(c.printer, &typing);
    EXPECT_EQ(ran.status, 2) << ran.out;
    EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
    EXPECT_EQ(JobsSince(c.printer == "nosuch" ? kBothSides : c.printer, before).size(), c.jobs)
        << ran.out;
    EXPECT_FALSE(LoadProfile(c.printer)) << ran.out;
  }
}

// The trial's questions take an answer with spaces around it, and say what
// they take when an answer is none of it; its words are of the printed,
// folded trial, say how to turn a leaf, and say once how the printer prints.
TEST(TrialOnAPrinter, AnAnswerItCannotTakeIsAskedAgainWithTheChoices) {
  struct Case {
    const char* what;
    std::string printer;
    std::vector<std::string> typing;
    std::vector<std::string> said;  // in the output
    int runSheets;                  // in the profile
  };
  const Case kCases[] = {
      {"both sides",
       kBothSides,
       {"abc", "", " 1 "},
       {"The printed, folded trial shows\n",
        "'abc' is not one of the choices: type the number of the first that fits, 1 to 3.\n",
        "Nothing is not one of the choices: type the number of the first that fits, 1 to 3.\n"},
       kDefaultRunSheets},
      {"one side at a time",
       kOneSide,
       {"", "1", "1", "1", "lots", "0", " 120 "},
       {"as you turn a page of a book, from side to side; turned top over bottom, the back "
        "shows the other way up.",
        "How many sheets of paper does the printer's tray hold?",
        "'lots' is not a number of sheets from 1 to 5000: type one, or press Enter for 50.\n",
        "'0' is not a number of sheets from 1 to 5000",
        "Runs of at most 120 sheets: each run's first pass, the stack put back, and its second "
        "pass.\n"},
       120},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    FreshFolder();
    Typing typing(c.typing);
    Ran ran = Trial(c.printer, &typing);
    ASSERT_EQ(ran.status, 0) << ran.err << ran.out;
    size_t at = 0;
    for (const std::string& words : c.said) {
      at = ran.out.find(words, at);
      EXPECT_NE(at, std::string::npos) << "\"" << words << "\" not in:\n" << ran.out;
    }
    // One line says how the printer prints the trial.
    std::string first = ran.out.substr(0, ran.out.find("printed on "));
    const std::string how = c.printer == kOneSide ? "one side at a time" : "in one pass";
    size_t lines = 0;
    for (size_t p = 0; (p = first.find(how, p)) != std::string::npos; ++p) ++lines;
    EXPECT_EQ(lines, 1u) << first;
    std::optional<PrinterProfile> profile = LoadProfile(c.printer);
    ASSERT_TRUE(profile);
    EXPECT_EQ(profile->runSheets, c.runSheets);
    // The trial prints into the bin the printer uses now, which the
    // profile keeps for every booklet: the queue has two.
    EXPECT_EQ(profile->outputBin, "face-up");
  }
}

// `booklet printer NAME` for a printer that CUPS does not have says so and
// names those it has; a profile of a printer that is gone is shown, with a
// word that it is gone.
TEST(TrialOnAPrinter, APrinterThatCupsDoesNotHaveIsSaidSo) {
  FreshFolder();
  Ran nosuch = RunInThread("printer", {"nosuch"});
  EXPECT_EQ(nosuch.status, 2);
  EXPECT_EQ(nosuch.out, "");
  EXPECT_NE(nosuch.err.find("booklet printer: CUPS has no printer \"nosuch\", and it has no "
                            "profile: the printers are "),
            std::string::npos)
      << nosuch.err;
  EXPECT_NE(nosuch.err.find(kBothSides), std::string::npos) << nosuch.err;
  EXPECT_NE(nosuch.err.find(kOneSide), std::string::npos) << nosuch.err;
  Ran there = RunInThread("printer", {kOneSide});
  EXPECT_EQ(there.status, 0);
  EXPECT_EQ(there.err, "");
  EXPECT_NE(there.out.find("one-side has no profile"), std::string::npos) << there.out;
  ASSERT_NO_THROW(SaveProfile(DefaultProfile("gone", true)));
  Ran gone = RunInThread("printer", {"gone"});
  EXPECT_EQ(gone.status, 0);
  EXPECT_NE(gone.out.find("gone: both sides in one pass, flipping on the short edge.\nCUPS has "
                          "no printer gone now: the printers are "),
            std::string::npos)
      << gone.out;
}

// The trial is on A4; a printer that offers no A4 prints it on the paper
// nearest to A4 that it offers.
TEST(TrialOnAPrinter, APrinterWithoutA4PrintsTheTrialOnItsNearestPaper) {
  FreshFolder();
  const std::string kPrinter = "letter-only";
  TheScheduler().AddQueue(kPrinter, test_cups::Model::LetterOnly);
  int before = LastJob();
  Typing typing(std::vector<std::string>{"1"});
  Ran ran = Trial(kPrinter, &typing);
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::vector<test_cups::Job> jobs = JobsSince(kPrinter, before);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].attributes["media"], "na_letter_8.5x11in");
}

}  // namespace
