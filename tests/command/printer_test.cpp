// `booklet printer`: the printers' profiles shown in words, and forgotten.
// Each test has a profiles' folder of its own (XDG_CONFIG_HOME).
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "booklet_run.h"
#include "print/printer_profile.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// A loopback port that nothing listens on: a scheduler that is not there.
std::string NobodyThere() {
  // Binding to port 0 on loopback lets the system pick a free port, and getsockname reads which
  // one it chose. Once the socket is closed nothing listens there, so connecting to it is refused.
  int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address);
  getsockname(fd, reinterpret_cast<sockaddr*>(&address), &length);
  close(fd);
  return "127.0.0.1:" + std::to_string(ntohs(address.sin_port));
}

// The profiles in a folder of the test's own; the machine's CUPS is never
// asked whether it has a printer (the print tests ask a scheduler of their
// own): here no scheduler answers, and the command says it cannot tell.
class PrinterCommand : public testing::Test {
 protected:
  void SetUp() override {
    folder_ = TestFolder();
    setenv("XDG_CONFIG_HOME", (folder_ / "config").c_str(), 1);
    // CUPS_SERVER tells the CUPS client library which scheduler to contact. Here it is the
    // unanswered port, so no test reaches the machine's own scheduler.
    setenv("CUPS_SERVER", NobodyThere().c_str(), 1);
  }
  void TearDown() override { unsetenv("CUPS_SERVER"); }
  fs::path folder_;
};

PrinterProfile TwoPasses(const std::string& printer) {
  // Passing false keeps DefaultProfile's run size, which the expected output shows as "Runs of at
  // most 50 sheets".
  PrinterProfile profile = DefaultProfile(printer, false);
  profile.twoPasses = true;
  profile.stackBack = StackBack::TurnedOverRound;
  profile.backwardsSecond = true;
  return profile;
}

TEST_F(PrinterCommand, ShowsAndForgetsProfiles) {
  ASSERT_NO_THROW(SaveProfile(DefaultProfile("office", true)));
  ASSERT_NO_THROW(SaveProfile(TwoPasses("attic inkjet")));
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string out;  // the whole of it
  };
  // The cases run in order against one folder. Office is shown, then forgotten, then shown as
  // having no profile, and the listing comes before the forget.
  const Case kCases[] = {
      // arguments, status, output
      {{"office"}, 0, "office: both sides in one pass, flipping on the short edge.\n"},
      {{"attic inkjet"},
       0,
       "attic inkjet: one side at a time, in two passes.\n"
       "  Between the passes, the printed stack goes back into the tray turned over on its "
       "short edge, then turned round.\n"
       "  The last sheet first: in the second pass only.\n"
       "  Runs of at most 50 sheets: each run's first pass, the stack put back, and its second "
       "pass.\n"},
      {{},
       0,
       "attic inkjet: one side at a time, in two passes.\n"
       "  Between the passes, the printed stack goes back into the tray turned over on its "
       "short edge, then turned round.\n"
       "  The last sheet first: in the second pass only.\n"
       "  Runs of at most 50 sheets: each run's first pass, the stack put back, and its second "
       "pass.\n"
       "office: both sides in one pass, flipping on the short edge.\n"},
      {{"basement"},
       0,
       "basement has no profile (" + ProfilePath("basement") +
           "): booklet print uses the printing guide's defaults there; booklet trial --printer "
           "basement makes one\n"},
      {{"basement", "--forget"}, 0, "basement has no profile: nothing to forget\n"},
      {{"office", "--forget"},
       0,
       "forgot the profile of office (" + ProfilePath("office") +
           "): booklet print uses the printing guide's defaults there\n"},
      {{"office"},
       0,
       "office has no profile (" + ProfilePath("office") +
           "): booklet print uses the printing guide's defaults there; booklet trial --printer "
           "office makes one\n"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    // Each run goes through the printer verb as a whole command. Its status, stdout and stderr are
    // checked separately.
    BookletRun run = RunVerb("printer", c.args);
    EXPECT_EQ(run.status, c.status) << run.err;
    EXPECT_EQ(run.out, c.out);
    // A printer named to show: CUPS is asked whether it has it.
    if (c.args.size() == 1) {
      EXPECT_EQ(run.err.rfind("booklet printer: cannot tell whether CUPS has a printer " +
                                  c.args[0] + ": no CUPS scheduler runs at ",
                              0),
                0u)
          << run.err;
    } else {
      EXPECT_EQ(run.err, "");
    }
  }
  // Forgetting office removed only office's file. The two-pass profile is untouched.
  EXPECT_FALSE(fs::exists(ProfilePath("office")));
  EXPECT_TRUE(fs::exists(ProfilePath("attic inkjet")));
}

TEST_F(PrinterCommand, NoProfilesAtAllIsSaidSo) {
  // No profile was saved, so the folder does not even exist, and the command still exits with
  // status 0.
  BookletRun run = RunVerb("printer", {});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, "no printer has a profile in " + ProfileFolder() +
                         ": booklet print uses the printing guide's defaults; booklet trial "
                         "--printer NAME makes one\n");
}

TEST_F(PrinterCommand, RefusesBadArgumentsAndNamesADamagedProfile) {
  ASSERT_NO_THROW(SaveProfile(DefaultProfile("office", true)));
  std::ofstream(ProfilePath("cellar")) << "printer = cellar\nflip on = the left edge\n";
  struct Case {
    std::vector<std::string> args;
    std::string err;  // its first line
    bool listsOffice;
  };
  const Case kCases[] = {
      {{"--forget"},
       "booklet printer: --forget needs the printer whose profile to remove: booklet printer "
       "NAME --forget",
       false},
      {{"office", "cellar"},
       "booklet printer: name one printer, not 2 ('cellar' is one too many)",
       false},
      {{"office", "--forget=yes"}, "booklet printer: --forget takes no value", false},
      {{"cellar"}, "booklet printer: " + ProfilePath("cellar") + ", line 2: ", false},
      // The sound profiles are shown all the same.
      {{}, "booklet printer: " + ProfilePath("cellar") + ", line 2: ", true},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BookletRun run = RunVerb("printer", c.args);
    // Every case ends with status 2, including the listing, which prints the sound profiles before
    // reporting the damaged one.
    EXPECT_EQ(run.status, 2);
    // Only the start of stderr's first line is compared, since the damaged-profile message goes on
    // with the parser's own words.
    EXPECT_EQ(FirstLine(run.err).substr(0, c.err.size()), c.err);
    EXPECT_EQ(run.out.find("office: both sides") != std::string::npos, c.listsOffice) << run.out;
  }
  // Neither showing the damaged profile nor refusing the arguments removes its file.
  EXPECT_TRUE(fs::exists(ProfilePath("cellar")));
}

}  // namespace
