// The `booklet` command line: its verbs, help, version and exit statuses.
#include "command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

TEST(BookletCommand, EachCommandLineHasOneMeaning) {
  struct Case {
    std::vector<std::string> args;
    int status;
    const char* out;  // how standard output starts
    const char* err;  // how standard error starts
  };
  const Case cases[] = {
      {{"--help"}, 0, "usage: booklet order --pages N", ""},
      {{"-h"}, 0, "usage: booklet order --pages N", ""},
      {{"help"}, 0, "usage: booklet order --pages N", ""},
      {{"help", "order"}, 0, "usage: booklet order --pages N [--blank P]", ""},
      {{"--help", "order"}, 0, "usage: booklet order --pages N [--blank P]", ""},
      {{"order", "--help"}, 0, "usage: booklet order --pages N [--blank P]", ""},
      {{"help", "run"}, 0, "usage: booklet run FILE.scenario...\n\n", ""},
      {{"run", "--help"}, 0, "usage: booklet run FILE.scenario...\n\n", ""},
      {{"run", "x.scenario", "-h"}, 0, "usage: booklet run FILE.scenario...\n\n", ""},
      // The plug-in's name and version, as its menu item and its module's
      // version information give them.
      {{"--version"}, 0, "booklet (Tarvik Booklet Preparation) 1.02a\n", ""},
      {{"order", "--pages", "8"}, 0, "8,1,2,7,6,3,4,5\n", ""},
      {{"order", "--pages", "181", "--blank", "181"}, 1, "", "Sequence too long: "},
      {{"help", "pdf"}, 0, "usage: booklet pdf SCORE.pdf [-o OUT.pdf]", ""},
      {{"pdf", "--help"}, 0, "usage: booklet pdf SCORE.pdf [-o OUT.pdf]", ""},
      {{"help", "trial"}, 0, "usage: booklet trial [-o trial.pdf]\n\n", ""},
      {{"trial", "-h"}, 0, "usage: booklet trial [-o trial.pdf]\n\n", ""},
      {{}, 2, "", "booklet: name a command: order, pdf, trial or run\nusage: booklet order"},
      {{"print"},
       2,
       "",
       "booklet: unknown command 'print': the commands are order, pdf, trial and run\nusage: "
       "booklet order"},
      {{"--pages", "8"}, 2, "", "booklet: unknown command '--pages'"},
      {{"help", "print"},
       2,
       "",
       "booklet help: no help on 'print': name order, pdf, trial or run\n"},
      {{"pdf"}, 2, "", "booklet pdf: name the score: a PDF file\nusage: booklet pdf"},
      {{"trial", "x.pdf"}, 2, "", "booklet trial: unknown argument 'x.pdf'"},
      {{"--version", "--help"}, 2, "", "booklet: --version takes no arguments\n"},
      {{"order"}, 2, "", "booklet order: --pages is required"},
      {{"run"}, 2, "", "booklet run: name at least one scenario file\nusage: booklet run"},
      {{"run", "--fast", "x.scenario"},
       2,
       "",
       "booklet run: unknown option '--fast': run takes only scenario files (write ./--fast for "
       "a file of that name)\nusage: booklet run"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    std::ostringstream out;
    std::ostringstream err;
    EXPECT_EQ(RunBooklet(c.args, out, err), c.status);
    EXPECT_EQ(out.str().substr(0, strlen(c.out)), c.out);
    EXPECT_EQ(err.str().substr(0, strlen(c.err)), c.err);
    // Whatever went wrong goes to standard error only, and help only to standard output.
    if (c.status == 2) {
      EXPECT_EQ(out.str(), "");
    }
    if (*c.err == '\0') {
      EXPECT_EQ(err.str(), "");
    }
  }
}

}  // namespace
