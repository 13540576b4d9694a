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

}  // namespace
