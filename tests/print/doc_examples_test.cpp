// The examples of `booklet print` in the README and the command's reference
// are what the command prints: run in order against a scheduler of their
// own, whose printers are the examples' (office prints both sides, attic one
// side at a time), so that the jobs are numbered from 1 as the examples show.
// The user presses Enter at each prompt.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "print_bed.h"

namespace {

using namespace print_bed;

struct Example {
  std::string where;
  std::vector<std::string> args;
  std::string output;
};

// The examples shown as "$ booklet print ..." in a code block, with the
// lines below them.
std::vector<Example> PrintExamples(const std::string& file) {
  std::ifstream in(fs::path(BOOKLET_SOURCE_DIR) / file);
  EXPECT_TRUE(in) << file;
  std::vector<Example> examples;
  bool inBlock = false;
  bool inExample = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      inExample = false;
    } else if (inBlock && line.rfind("$ booklet print ", 0) == 0) {
      std::istringstream words(line.substr(std::string("$ booklet print ").size()));
      Example example{file + ":" + std::to_string(number), {}, ""};
      for (std::string word; words >> word;) example.args.push_back(word);
      examples.push_back(example);
      inExample = true;
    } else if (inBlock && line.rfind("$ ", 0) == 0) {
      inExample = false;
    } else if (inExample) {
      examples.back().output += line + "\n";
    }
  }
  return examples;
}

TEST(PrintDocExamples, AreWhatTheCommandPrints) {
  fs::path folder = FreshFolder();
  test_cups::Scheduler cups(folder / "scheduler");
  cups.AddQueue("office", test_cups::Model::BothSides);
  cups.AddQueue("attic", test_cups::Model::OneSide);
  setenv("CUPS_SERVER", cups.Server().c_str(), 1);
  ASSERT_EQ(RunInThread("trial", {"-o", (folder / "trial.pdf").string()}).status, 0);
  fs::path before = fs::current_path();
  fs::current_path(folder);
  int shown = 0;
  for (const char* file : {"README.md", "docs/booklet-command.md"}) {
    for (const Example& example : PrintExamples(file)) {
      SCOPED_TRACE(example.where);
      ++shown;
      Typing enter(std::vector<std::string>(2, ""));
      Ran ran = Print(example.args, &enter);
      EXPECT_EQ(ran.status, 0) << ran.err;
      EXPECT_EQ(ran.out, example.output);
    }
  }
  fs::current_path(before);
  setenv("CUPS_SERVER", TheScheduler().Server().c_str(), 1);
  EXPECT_GE(shown, 2) << "the README and the reference show no `$ booklet print` example";
}

}  // namespace
