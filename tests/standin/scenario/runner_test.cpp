// The scenario player itself: how it reports what did not hold, so that a
// failing story points at its line.
#include "runner.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "host/host_services.h"
#include "native_host.h"

namespace {

struct Played {
  int status;
  std::string outcome;  // the transcript's last line
  std::string transcript;
  std::string errors;
};

// The text without the test's folder, so that it names files as they are
// named here.
std::string Relative(std::string text, const std::string& folder) {
  for (size_t at; (at = text.find(folder)) != std::string::npos;) text.erase(at, folder.size());
  return text;
}

// A folder of this test's own, in the build tree: ctest runs the tests side
// by side, and another build tree's tests may run at the same time.
std::string Folder() {
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  // Appended piece by piece: GCC 12 takes the chain of + for a copy past the
  // end of a string (-Warray-bounds), which it is not.
  std::string folder = BOOKLET_TEST_WORK_DIR;
  folder += "/scenario_player_";
  folder += test->name();
  folder += "/";
  std::filesystem::create_directories(folder);
  return folder;
}

// Plays the files of the test's folder in `host`, and reports them relative
// to it.
Played PlayFilesIn(standin::ScenarioHost& host, const std::vector<std::string>& names) {
  std::vector<std::string> paths;
  for (const std::string& name : names) paths.push_back(Folder() + name);
  std::ostringstream out;
  std::ostringstream errors;
  int status = standin::RunScenarioFiles(host, paths, out, errors, "player");
  std::string transcript = Relative(out.str(), Folder());
  size_t last = transcript.rfind('\n', transcript.size() - 2);
  std::string outcome = transcript.substr(last == std::string::npos ? 0 : last + 1);
  return {status, outcome, transcript, Relative(errors.str(), Folder())};
}

Played PlayFiles(const std::vector<std::string>& names) {
  NativeHost host(BOOKLET_TEST_MODULE);
  return PlayFilesIn(host, names);
}

Played Play(const std::string& text) {
  std::ofstream(Folder() + "story.scenario") << text;
  return PlayFiles({"story.scenario"});
}

class ScenarioPlayer : public testing::Test {
 protected:
  void TearDown() override { std::filesystem::remove_all(Folder()); }
};

TEST_F(ScenarioPlayer, ReportsTheLineThatDidNotHold) {
  struct Case {
    const char* story;
    int status;
    const char* outcome;
  };
  const Case cases[] = {
      /* story, status, outcome */
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n"
       "  message \"Sequence created\" contains \"Clipboard\" info ok\nend\n"
       "expect clipboard \"8,1\"\n",
       1, "FAIL story.scenario:8: expected clipboard \"8,1\", got \"8,1,2,7,6,3,4,5\"\n"},
      {"pages 3\nexpect pages 4\n", 1, "FAIL story.scenario:2: expected pages 4, got 3\n"},
      // A dialog that the steps do not expect.
      {"init\ninvoke\n  message \"A\" \"B\" info ok\nend\n", 1,
       "FAIL story.scenario:3: expected message box \"A\", got dialog 20128 opening\n"},
      {"init\ninvoke\n  dialog 20129\nend\n", 1,
       "FAIL story.scenario:3: expected dialog 20129, got dialog 20128\n"},
      // A step that expects a dialog that never opens.
      {"init\ninvoke\n  dialog 20128\n  click 2\n  dialog 20129\nend\n", 1,
       "FAIL story.scenario:5: expected dialog 20129, got nothing open\n"},
      // The steps run out while the dialog is open.
      {"init\ninvoke\n  dialog 20128\n  expect 104 on\nend\n", 1,
       "FAIL story.scenario:5: expected dialog 20128 to be closed, got it still open\n"},
      // A message box that nobody expects.
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n  click 2\nend\n", 1,
       "FAIL story.scenario:6: expected click 2, got message box \"Sequence created\" \"The print "
       "sequence has now been copied to the Clipboard. Paste it (with Ctrl+V) into the 'Page "
       "Ranges' field in the Print dialog box.\"\n"},
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n"
       "  message \"Sequence created\" contains \"Clipboard\" error ok\nend\n",
       1, "FAIL story.scenario:6: expected icon error, got info\n"},
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 1\n"
       "  message \"Sequence created\" contains \"Clipboard\" info yes\nend\n",
       1, "FAIL story.scenario:6: expected a box that can be answered yes, got only ok\n"},
      // A user cannot click what is disabled.
      {"pages 8\ninit\ninvoke\n  dialog 20128\n  click 107\nend\n", 1,
       "FAIL story.scenario:5: expected 107 enabled for the user, got disabled\n"},
      {"init\ninvoke\n  dialog 20128\n  expect 999 on\nend\n", 1,
       "FAIL story.scenario:4: expected control 999, got none in dialog 20128\n"},
      // A picture's name becomes a file name: no way out of the pictures' folder.
      {"init\ninvoke\n  dialog 20128\n  snapshot \"../main\"\n  click 2\nend\n", 1,
       "FAIL story.scenario:4: expected a snapshot name of letters, digits, - and _, got "
       "\"../main\"\n"},
      // Lines the format does not know.
      {"pages 8\nfrobnicate 3\n", 2, "ERROR story.scenario:2: cannot understand 'frobnicate 3'\n"},
      {"invoke\n  dialog 20128\n", 2, "ERROR story.scenario:1: invoke has no end\n"},
      {"init\ninvoke\n  expect clipboard empty\nend\n", 2,
       "ERROR story.scenario:3: cannot understand 'expect clipboard empty' inside invoke\n"},
      {"clipboard \"open\n", 2, "ERROR story.scenario:1: a quoted string is not closed\n"},
      {"stored colour 3\n", 2, "ERROR story.scenario:1: cannot understand 'stored colour 3'\n"},
      {"stored batch 16 \"1,2\"\n", 2,
       "ERROR story.scenario:1: cannot understand 'stored batch 16 \"1,2\"'\n"},
      // A field that a short value does not hold is not zero.
      {"stored bytes 01\nexpect stored passMode 0\n", 1,
       "FAIL story.scenario:2: expected stored passMode 0, got no such field in 1 bytes\n"},
      {"stored bytes 0100\nexpect stored batch 1 \"\"\n", 1,
       "FAIL story.scenario:2: expected stored batch 1 \"\", got no such batch in 2 bytes\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.story);
    Played played = Play(c.story);
    EXPECT_EQ(played.status, c.status);
    EXPECT_EQ(played.outcome, c.outcome);
  }
}

TEST_F(ScenarioPlayer, StopsAFileAtItsFirstFailure) {
  Played played = Play("pages 3\nexpect pages 4\nexpect pages 5\n");
  EXPECT_EQ(played.status, 1);
  EXPECT_EQ(played.outcome, "FAIL story.scenario:2: expected pages 4, got 3\n");
  // Printed once: the failure is the transcript's, nowhere else.
  EXPECT_EQ(played.transcript,
            "== story.scenario\nFAIL story.scenario:2: expected pages 4, got 3\n");
  EXPECT_EQ(played.errors, "");
}

// Nothing to play is not a pass.
TEST_F(ScenarioPlayer, RefusesWhatItCannotPlay) {
  std::filesystem::create_directories(Folder() + "folder.scenario");
  struct Case {
    const char* name;
    const char* text;  // null: no file is written
    const char* outcome;
  };
  const Case cases[] = {
      /* name, text, outcome */
      {"missing.scenario", nullptr, "ERROR missing.scenario: no such file\n"},
      {"folder.scenario", nullptr, "ERROR folder.scenario: a folder, not a scenario file\n"},
      {"empty.scenario", "", "ERROR empty.scenario: holds no commands\n"},
      {"comments.scenario", "# only a comment\n\n   # and another\n",
       "ERROR comments.scenario: holds no commands\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.text != nullptr) std::ofstream(Folder() + c.name) << c.text;
    Played played = PlayFiles({c.name});
    EXPECT_EQ(played.status, 2);
    EXPECT_EQ(played.transcript, std::string("== ") + c.name + "\n" + c.outcome);
    // The command's own error too, for whoever reads only that.
    EXPECT_EQ(played.errors, std::string(c.outcome).replace(0, 6, "player: "));
  }
}

TEST_F(ScenarioPlayer, CannotPlayWithoutTheModule) {
  std::ofstream(Folder() + "story.scenario") << "pages 3\nexpect pages 3\n";
  // A file that is there but is no module at all.
  std::ofstream(Folder() + "not-a-module.so") << "not a module\n";
  struct Case {
    const char* module;
    bool saysWhereOneComesFrom;  // the module is missing, as beside an installed command
  };
  const Case cases[] = {
      {"no-such-module.so", true},
      {"not-a-module.so", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.module);
    NativeHost host(Folder() + c.module);
    std::ostringstream out;
    std::ostringstream errors;
    int status =
        standin::RunScenarioFiles(host, {Folder() + "story.scenario"}, out, errors, "player");
    EXPECT_EQ(status, 2);
    std::string transcript = Relative(out.str(), Folder());
    EXPECT_NE(transcript.find("ERROR story.scenario: the plug-in module cannot be loaded: "),
              std::string::npos)
        << transcript;
    EXPECT_NE(transcript.find(c.module), std::string::npos) << transcript;
    bool saysWhere = transcript.find("native build from the sources") != std::string::npos &&
                     transcript.find("BOOKLET_MODULE") != std::string::npos;
    EXPECT_EQ(saysWhere, c.saysWhereOneComesFrom) << transcript;
    EXPECT_EQ(Relative(errors.str(), Folder()).rfind("player: story.scenario: ", 0), 0u);
  }
}

TEST_F(ScenarioPlayer, EndsARunOfSeveralFilesWithASummary) {
  struct File {
    const char* name;
    const char* text;
  };
  const File files[] = {
      {"passes.scenario", "pages 3\nexpect pages 3\n"},
      {"fails.scenario", "pages 3\nexpect pages 4\n"},
      {"unknown.scenario", "frobnicate\n"},
      {"passes_too.scenario", "expect clipboard empty\n"},
  };
  struct Case {
    std::vector<std::string> names;
    int status;
    const char* summary;  // null: no summary line
  };
  const Case cases[] = {
      /* names, status, summary */
      {{"passes.scenario"}, 0, nullptr},
      {{"passes.scenario", "passes_too.scenario"}, 0, "2 passed, 0 failed\n"},
      {{"fails.scenario", "passes.scenario"}, 1, "1 passed, 1 failed\n"},
      // The unknown line does not stop the files after it.
      {{"unknown.scenario", "fails.scenario", "passes.scenario"},
       2,
       "1 passed, 1 failed, 1 could not be played\n"},
  };
  for (const File& file : files) std::ofstream(Folder() + file.name) << file.text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.names.front() + " and " + std::to_string(c.names.size() - 1) + " more");
    Played played = PlayFiles(c.names);
    EXPECT_EQ(played.status, c.status);
    if (c.summary != nullptr) {
      EXPECT_EQ(played.outcome, c.summary);
    } else {
      EXPECT_EQ(played.outcome.rfind("PASS ", 0), 0u) << played.outcome;
    }
    for (const std::string& name : c.names) {
      EXPECT_NE(played.transcript.find("== " + name + "\n"), std::string::npos) << name;
    }
  }
}

// The plug-in's entry points, each passed on to `plugin`, except that each
// invocation first tells the host of changed pages with a second argument
// the host does not take.
class RuleBreakingPlugin : public standin::PluginEntryPoints {
 public:
  explicit RuleBreakingPlugin(standin::PluginEntryPoints& plugin) : plugin_(plugin) {}
  uint32_t Version(uint32_t unused) override { return plugin_.Version(unused); }
  int16_t Init(uint32_t unused1, uint32_t unused2) override {
    return plugin_.Init(unused1, unused2);
  }
  int16_t Enumerate(uint32_t unused, uint32_t index, standin::MenuItemRecord* record) override {
    return plugin_.Enumerate(unused, index, record);
  }
  int16_t GetMenuStatus(uint32_t unused) override { return plugin_.GetMenuStatus(unused); }
  int16_t Invoke(uint32_t invocation, uint32_t unused1, uint32_t unused2,
                 uint32_t unused3) override {
    HostPagesChanged(1, 7);
    return plugin_.Invoke(invocation, unused1, unused2, unused3);
  }
  LONG Terminate(uint32_t unused) override { return plugin_.Terminate(unused); }

 private:
  standin::PluginEntryPoints& plugin_;
};

class RuleBreakingHost : public NativeHost {
 public:
  RuleBreakingHost() : NativeHost(BOOKLET_TEST_MODULE), plugin_(NativeHost::Plugin()) {}
  standin::PluginEntryPoints& Plugin() override { return plugin_; }

 private:
  RuleBreakingPlugin plugin_;
};

// A broken rule of the host is not an expectation of the story, so the
// story passes; the run fails all the same, and says where.
TEST_F(ScenarioPlayer, NamesTheFileInWhichThePluginBrokeAHostsRule) {
  std::ofstream(Folder() + "invokes.scenario") << "init\ninvoke\n  dialog 20128\n  click 2\nend\n";
  std::ofstream(Folder() + "counts.scenario") << "pages 3\nexpect pages 3\n";
  RuleBreakingHost host;
  Played played = PlayFilesIn(host, {"counts.scenario", "invokes.scenario", "counts.scenario"});
  EXPECT_EQ(played.status, 1);
  EXPECT_EQ(played.outcome, "3 passed, 0 failed\n");
  EXPECT_EQ(played.errors,
            "player: invokes.scenario: HostPagesChanged after page 1 was given 7 as its second "
            "argument (the host takes 0)\n");
  // Said once, for the file in which it happened.
  EXPECT_EQ(PlayFilesIn(host, {"counts.scenario"}).status, 0);
}

TEST_F(ScenarioPlayer, IndentsTheLaterLinesOfAMessageBox) {
  Played played = Play(
      "pages 40\ninit\ninvoke\n  dialog 20128\n  click 1\n"
      "  message \"Batch information\" contains \"3 BATCHES\" info ok\nend\n");
  EXPECT_EQ(played.status, 0) << played.transcript;
  EXPECT_NE(played.transcript.find(
                "  [message \"Batch information\" (info)] THIS PRINT SEQUENCE HAS BEEN DIVIDED "
                "INTO 3 BATCHES (due to width limitations in the Print dialog box).\n"
                "\n"
                "    The first batch has now been put in the Cliboard."),
            std::string::npos)
      << played.transcript;
}

TEST_F(ScenarioPlayer, ReloadStartsFromAnAllZeroRecord) {
  // Initialised, the record holds the defaults (single pass); reloaded and
  // not initialised, it is all zero (first pass selected).
  Played played = Play(
      "pages 8\ninit\ninvoke\n  dialog 20128\n  expect 104 on\n  click 2\nend\n"
      "reload\ninvoke\n  dialog 20128\n  expect 102 on\n  expect 104 off\n  click 2\nend\n");
  EXPECT_EQ(played.status, 0) << played.transcript;
}

}  // namespace
