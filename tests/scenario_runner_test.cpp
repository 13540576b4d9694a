// The scenario player itself: how it reports what did not hold, so that a
// failing story points at its line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>

#include "native_host.h"
#include "runner.h"

namespace {

struct Played {
  int status;
  std::string errors;
  std::string transcript;
};

Played Play(const std::string& text) {
  std::string path = testing::TempDir() + "story.scenario";
  std::ofstream(path) << text;
  NativeHost host(BOOKLET_TEST_MODULE);
  std::ostringstream transcript;
  std::ostringstream errors;
  int status = standin::RunScenarioFiles(host, {path}, transcript, errors);
  std::remove(path.c_str());
  std::string reported = errors.str();
  // Report relative to the file, whatever the temporary folder is.
  size_t at = reported.find("story.scenario");
  if (at != std::string::npos) reported = reported.substr(at);
  return {status, reported, transcript.str()};
}

TEST(ScenarioPlayer, ReportsTheLineThatDidNotHold) {
  struct Case {
    const char* story;
    int status;
    const char* error;
  };
  const Case cases[] = {
      /* story, status, error */
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n"
       "  message \"Sequence created\" contains \"Clipboard\" info ok\nend\n"
       "expect clipboard \"8,1\"\n",
       1, "story.scenario:8: expected expect clipboard \"8,1\", got \"8,1,2,7,6,3,4,5\"\n"},
      {"pages 3\nexpect pages 4\n", 1, "story.scenario:2: expected expect pages 4, got 3\n"},
      // A dialog that the steps do not expect.
      {"init\ninvoke\n  message \"A\" \"B\" info ok\nend\n", 1,
       "story.scenario:3: expected message box \"A\", got dialog 20128 opening\n"},
      {"init\ninvoke\n  dialog 20129\nend\n", 1,
       "story.scenario:3: expected dialog 20129, got dialog 20128\n"},
      // A step that expects a dialog that never opens.
      {"init\ninvoke\n  dialog 20128\n  click 2\n  dialog 20129\nend\n", 1,
       "story.scenario:5: expected dialog 20129, got nothing open\n"},
      // The steps run out while the dialog is open.
      {"init\ninvoke\n  dialog 20128\n  expect 104 on\nend\n", 1,
       "story.scenario:5: expected dialog 20128 to be closed, got it still open\n"},
      // A message box that nobody expects.
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n  click 2\nend\n", 1,
       "story.scenario:6: expected click 2, got message box \"Sequence created\" \"The print "
       "sequence has now been copied to the Clipboard. Paste it (with Ctrl+V) into the 'Page "
       "Ranges' field in the Print dialog box.\"\n"},
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n"
       "  message \"Sequence created\" contains \"Clipboard\" error ok\nend\n",
       1, "story.scenario:6: expected icon error, got info\n"},
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n"
       "  message \"Sequence created\" contains \"Clipboard\" info yes\nend\n",
       1, "story.scenario:6: expected a box that can be answered yes, got only ok\n"},
      // A user cannot click what is disabled.
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 107\nend\n", 1,
       "story.scenario:5: expected 107 enabled for the user, got disabled\n"},
      {"init\ninvoke\n  dialog 20128\n  expect 999 on\nend\n", 1,
       "story.scenario:4: expected control 999, got none in dialog 20128\n"},
      // A picture's name becomes a file name: no way out of the pictures' folder.
      {"init\ninvoke\n  dialog 20128\n  snapshot \"../main\"\n  click 2\nend\n", 1,
       "story.scenario:4: expected a snapshot name of letters, digits, - and _, got \"../main\"\n"},
      // Lines the format does not know.
      {"pages 8\nfrobnicate 3\n", 2, "story.scenario:2: cannot understand 'frobnicate 3'\n"},
      {"invoke\n  dialog 20128\n", 2, "story.scenario:1: invoke has no end\n"},
      {"init\ninvoke\n  expect clipboard empty\nend\n", 2,
       "story.scenario:3: cannot understand 'expect clipboard empty' inside invoke\n"},
      {"clipboard \"open\n", 2, "story.scenario:1: a quoted string is not closed\n"},
      {"stored colour 3\n", 2, "story.scenario:1: cannot understand 'stored colour 3'\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Played played = Play(c.story);
    EXPECT_EQ(played.status, c.status);
    EXPECT_EQ(played.errors, c.error);
  }
}

TEST(ScenarioPlayer, StopsAFileAtItsFirstFailure) {
  Played played = Play("pages 3\nexpect pages 4\nexpect pages 5\n");
  EXPECT_EQ(played.status, 1);
  EXPECT_EQ(played.errors, "story.scenario:2: expected expect pages 4, got 3\n");
}

TEST(ScenarioPlayer, NamesAFileItCannotRead) {
  NativeHost host(BOOKLET_TEST_MODULE);
  std::ostringstream transcript;
  std::ostringstream errors;
  EXPECT_EQ(standin::RunScenarioFiles(host, {"/nonexistent/x.scenario"}, transcript, errors), 2);
  EXPECT_EQ(errors.str(), "/nonexistent/x.scenario: cannot read the file\n");
}

TEST(ScenarioPlayer, ReloadStartsFromAnAllZeroRecord) {
  // Initialised, the record holds the defaults (single pass); reloaded and
  // not initialised, it is all zero (first pass selected).
  Played played = Play(
      "pages 8\ninit\ninvoke\n  dialog 20128\n  expect 104 on\n  click 2\nend\n"
      "reload\ninvoke\n  dialog 20128\n  expect 102 on\n  expect 104 off\n  click 2\nend\n");
  EXPECT_EQ(played.status, 0) << played.errors;
}

}  // namespace
