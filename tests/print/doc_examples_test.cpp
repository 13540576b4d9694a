// The examples of `booklet print` in the README and the command's reference
// are what the command prints: run in order against a scheduler of their
// own, whose printers are the examples' (office prints both sides, attic one
// side at a time), so that the jobs are numbered from 1 as the examples show.
// The user presses Enter at each prompt.
#include "doc_examples.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "print_bed.h"

namespace {

using namespace print_bed;

// The words of an example's command line after "booklet print".
std::vector<std::string> PrintArguments(const DocExample& example) {
  std::istringstream words(example.command.substr(std::string("booklet print ").size()));
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  return args;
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
    for (const DocExample& example :
         ReadDocExamples(fs::path(BOOKLET_SOURCE_DIR) / file, "booklet print ")) {
      SCOPED_TRACE(std::string(file) + ":" + std::to_string(example.line));
      ++shown;
      Typing enter(std::vector<std::string>(2, ""));
      Ran ran = Print(PrintArguments(example), &enter);
      EXPECT_EQ(ran.status, 0) << ran.err;
      EXPECT_EQ(ran.out, example.output);
    }
  }
  fs::current_path(before);
  setenv("CUPS_SERVER", TheScheduler().Server().c_str(), 1);
  EXPECT_GE(shown, 2) << "the README and the reference show no `$ booklet print` example";
}

}  // namespace
