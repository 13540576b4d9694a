// The examples of the `booklet` command in the README, in the command's
// reference and in the users' guide are what the command prints, and the
// longest scores that the guide and the download's README.txt give are the
// ones the plug-in accepts.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "command/command.h"
#include "doc_examples.h"

namespace {

const std::filesystem::path kSourceDir = BOOKLET_SOURCE_DIR;

// Runs "booklet ARGS" with the words of the command line as its arguments;
// a command line that ends in `; echo "exit $?"` shows the exit status too.
std::string RunExample(std::string command) {
  const std::string showStatus = "; echo \"exit $?\"";
  bool withStatus = command.ends_with(showStatus);
  if (withStatus) command.resize(command.size() - showStatus.size());
  std::istringstream words(command);
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  args.erase(args.begin());
  std::ostringstream out;
  std::ostringstream err;
  int status = RunBooklet(args, out, err);
  return out.str() + err.str() + (withStatus ? "exit " + std::to_string(status) + "\n" : "");
}

TEST(DocExamples, AreWhatTheCommandPrints) {
  // The examples name files from the top of the repository, and write files
  // there (a trial score, a booklet): they run in a folder of the build tree
  // that shows the repository's folders the examples read.
  namespace fs = std::filesystem;
  fs::path before = fs::current_path();
  fs::path folder = before / "doc-examples";
  fs::remove_all(folder);
  fs::create_directories(folder);
  for (const char* shown : {"docs", "tests"}) {
    fs::create_directory_symlink(kSourceDir / shown, folder / shown);
  }
  fs::current_path(folder);
  for (const char* file : {"README.md", "docs/booklet-command.md", "docs/printing.md"}) {
    std::vector<DocExample> examples = ReadDocExamples(kSourceDir / file, "booklet ");
    // A page whose examples all moved away would pass unseen.
    EXPECT_FALSE(examples.empty()) << file << " shows no `$ booklet ...` example";
    for (const DocExample& example : examples) {
      // Those that print need a printer: the print tests run them against
      // their own CUPS scheduler (tests/print/doc_examples_test.cpp).
      if (example.command.rfind("booklet print ", 0) == 0 ||
          example.command.find("--printer") != std::string::npos) {
        continue;
      }
      SCOPED_TRACE(std::string(file) + ":" + std::to_string(example.line) + ": " + example.command);
      EXPECT_EQ(RunExample(example.command), example.output);
    }
  }
  std::filesystem::current_path(before);
}

// The whole text of a file, each run of white space as one space, so that a
// sentence reads the same however its lines are wrapped.
std::string ReadWords(const std::filesystem::path& file) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  std::string text;
  for (std::string word; in >> word;) text += (text.empty() ? "" : " ") + word;
  return text;
}

// The status of `booklet order` for an N-page score whose last page is the
// blank page.
int OrderStatus(int pages, const std::string& pass, bool backwards) {
  std::vector<std::string> args = {"order", "--pages", std::to_string(pages), "--pass", pass};
  if (pages % 4 != 0) args.insert(args.end(), {"--blank", std::to_string(pages)});
  if (backwards) args.push_back("--backwards");
  std::ostringstream out;
  std::ostringstream err;
  return RunBooklet(args, out, err);
}

TEST(DocExamples, LongestScoresAreThePlugInsOwn) {
  struct Limit {
    const char* file;
    const char* sentence;  // the figure is its first group
    std::vector<std::string> passes;
  };
  const Limit limits[] = {
      {"docs/printing.md", "a single pass takes up to (\\d+) pages", {"single"}},
      {"docs/printing.md", "two duplex passes up to (\\d+)", {"first", "second"}},
      {"scripts/release-readme.txt", "a single pass takes up to (\\d+) pages", {"single"}},
      {"scripts/release-readme.txt", "two duplex passes up to (\\d+)", {"first", "second"}},
  };
  for (const Limit& limit : limits) {
    SCOPED_TRACE(std::string(limit.file) + ": " + limit.sentence);
    std::smatch found;
    std::string text = ReadWords(kSourceDir / limit.file);
    ASSERT_TRUE(std::regex_search(text, found, std::regex(limit.sentence)));
    int longest = std::stoi(found[1]);
    for (const std::string& pass : limit.passes) {
      for (bool backwards : {false, true}) {
        SCOPED_TRACE(pass + (backwards ? ", pair backwards" : ""));
        EXPECT_EQ(OrderStatus(longest, pass, backwards), 0) << longest << " pages";
        EXPECT_EQ(OrderStatus(longest + 1, pass, backwards), 1) << longest + 1 << " pages";
      }
    }
  }
}

}  // namespace
