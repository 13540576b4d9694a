// The `booklet` command line: its verbs, help, version and exit statuses.
#include "command/command.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "booklet_run.h"
#include "command/verb.h"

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
      {{"pdf", "x.pdf", "-h"}, 0, "usage: booklet pdf SCORE.pdf", ""},
      // The plug-in's name and version, as its menu item and its module's
      // version information give them.
      {{"--version"}, 0, "booklet (Tarvik Booklet Preparation) 1.02a\n", ""},
      {{"order", "--pages", "8"}, 0, "8,1,2,7,6,3,4,5\n", ""},
      {{"order", "--pages", "181", "--blank", "181"}, 1, "", "Sequence too long: "},
      {{"help", "pdf"}, 0, "usage: booklet pdf SCORE.pdf [-o OUT.pdf]", ""},
      {{"pdf", "--help"}, 0, "usage: booklet pdf SCORE.pdf [-o OUT.pdf]", ""},
      {{"help", "trial"}, 0, "usage: booklet trial [-o trial.pdf | --printer NAME]\n\n", ""},
      {{"trial", "-h"}, 0, "usage: booklet trial [-o trial.pdf | --printer NAME]\n\n", ""},
      {{},
       2,
       "",
       "booklet: name a command: order, pdf, print, printer, queue or trial\nusage: booklet order"},
      // No verb will ever be called this.
      {{"fold-for-me"},
       2,
       "",
       "booklet: unknown command 'fold-for-me': the commands are order, pdf, print, printer, "
       "queue and trial\n"
       "usage: booklet order"},
      // Scenarios are played by the developers' native-host, not by the
      // command that users install.
      {{"run", "x.scenario"}, 2, "", "booklet: unknown command 'run'"},
      {{"--pages", "8"}, 2, "", "booklet: unknown command '--pages'"},
      {{"help", "fold-for-me"},
       2,
       "",
       "booklet help: no help on 'fold-for-me': name order, pdf, print, printer, queue or "
       "trial\n"},
      {{"help", "print", "extra"},
       2,
       "",
       "booklet help: 'extra' is one too many: booklet help print prints the help of print\n"},
      {{"pdf"}, 2, "", "booklet pdf: name the score: a PDF file\nusage: booklet pdf"},
      {{"trial", "x.pdf"}, 2, "", "booklet trial: unknown argument 'x.pdf'"},
      {{"--version", "--help"}, 2, "", "booklet: --version takes no arguments\n"},
      {{"order"}, 2, "", "booklet order: --pages is required"},
      // "--" ends the options: what follows is the score, whatever it looks
      // like; an option's value is taken as given, "-h" among them.
      {{"pdf", "--", "-h"}, 2, "", "booklet pdf: cannot read -h: "},
      {{"pdf", "--", "no.pdf", "--help"}, 2, "", "booklet pdf: name one score, not 2"},
      {{"pdf", "no.pdf", "-o", "-h"}, 2, "", "booklet pdf: cannot read no.pdf: "},
      {{"pdf", "no.pdf", "--paper", "--help"}, 2, "", "booklet pdf: --paper takes a paper name"},
      {{"order", "--pages", "8", "--", "x"}, 2, "", "booklet order: unknown argument 'x'"},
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

// Every verb's help, through the verb table: `booklet --help` lists the
// verb and its synopsis; `booklet VERB --help` and `booklet help VERB` give
// its synopsis, which shows each of its options, and a line for each.
TEST(BookletCommand, HelpNamesEveryVerbAndOption) {
  BookletRun all = RunBookletCommand({"--help"});
  for (const Verb* verb : Verbs()) {
    SCOPED_TRACE(verb->name);
    EXPECT_NE(all.out.find("\n  " + std::string(verb->name) + " "), std::string::npos);
    EXPECT_NE(all.out.find("booklet " + std::string(verb->name)), std::string::npos);
    BookletRun help = RunVerb(verb->name, {"--help"});
    EXPECT_EQ(help.status, 0);
    EXPECT_EQ(help.err, "");
    EXPECT_EQ(RunBookletCommand({"help", verb->name}).out, help.out);
    std::string synopsis = help.out.substr(0, help.out.find("\n\n"));
    EXPECT_EQ(synopsis.rfind("usage: booklet " + std::string(verb->name), 0), 0u) << synopsis;
    for (const OptionName& option : verb->options()) {
      SCOPED_TRACE(option.name);
      EXPECT_TRUE(synopsis.find(" " + option.name + " ") != std::string::npos ||
                  synopsis.find("[" + option.name) != std::string::npos);
      // A line of its own: "  --backwards    the sides ...", and for an
      // option that takes a value, its value: "  --pass MODE", "  --scale fit|1".
      // A flag whose name is too long for the column stands on a line of
      // its own, its words on the next.
      size_t line = help.out.find("\n  " + option.name + " ");
      if (line == std::string::npos) line = help.out.find("\n  " + option.name + "\n");
      ASSERT_NE(line, std::string::npos);
      std::string after = help.out.substr(line + 3 + option.name.size(), 2);
      if (option.allowed.empty()) {
        EXPECT_TRUE(after == "  " || after[0] == '\n') << "shown with a value";
      } else {
        EXPECT_NE(after[1], ' ') << "shown as a flag";
      }
    }
  }
}

}  // namespace
