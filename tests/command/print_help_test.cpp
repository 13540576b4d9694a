// What `booklet print --help` promises about the size of the pages: the
// printer scales nothing, and the score's pages are scaled to fit their half
// of the sheet, by as much as the command says before it prints.
#include <gtest/gtest.h>

#include <string>

#include "booklet_run.h"

namespace {

TEST(PrintHelp, SaysThatThePrinterScalesNothingAndThePagesFitTheirHalf) {
  std::string help = RunBookletCommand({"print", "--help"}).out;
  for (const char* words :
       {"the printer scales, turns, selects and repeats nothing, whatever its\ndefaults",
        "The score's pages are scaled to fit their half of the sheet\n(--scale), and the "
        "command says by how much before it prints",
        "The sheet\nmust be a paper that the printer offers"}) {
    EXPECT_NE(help.find(words), std::string::npos) << "\"" << words << "\" not in:\n" << help;
  }
  // Not a promise of no scaling at all: an A4 score's pages stand at 70.7%.
  EXPECT_EQ(help.find("(no scaling"), std::string::npos) << help;
}

}  // namespace
