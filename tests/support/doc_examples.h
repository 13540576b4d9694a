// The examples of the `booklet` command that the README and docs/ show: a
// command line after "$ " in a code block, with the lines shown below it,
// which must be what the command prints.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

struct DocExample {
  int line;             // of the command line in its file
  std::string command;  // as shown, without "$ "
  std::string output;
};

// Returns the examples of `file` whose command starts with `start` (such as
// "booklet " or "booklet print ").
inline std::vector<DocExample> ReadDocExamples(const std::filesystem::path& file,
                                               const std::string& start) {
  std::ifstream in(file);
  EXPECT_TRUE(in) << file;
  std::vector<DocExample> examples;
  bool inBlock = false;
  bool inExample = false;
  std::string line;
  for (int number = 1; std::getline(in, line); ++number) {
    if (line.rfind("```", 0) == 0) {
      inBlock = !inBlock;
      inExample = false;
    } else if (inBlock && line.rfind("$ " + start, 0) == 0) {
      examples.push_back({number, line.substr(2), ""});
      inExample = true;
    } else if (inBlock && line.rfind("$ ", 0) == 0) {
      inExample = false;
    } else if (inExample) {
      examples.back().output += line + "\n";
    }
  }
  // A blank line parts two examples in one block.
  for (DocExample& example : examples) {
    while (example.output.ends_with("\n\n")) example.output.pop_back();
  }
  return examples;
}
