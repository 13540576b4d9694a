// The `booklet` command run in the test's own process, as a user runs it.
#pragma once

#include <sstream>
#include <string>
#include <vector>

#include "command/command.h"

// What a run of the command said and did.
struct BookletRun {
  int status = -1;
  std::string out;
  std::string err;
};

// Runs `booklet ARGS...`, the user typing `input` at any prompt.
inline BookletRun RunBookletCommand(const std::vector<std::string>& args,
                                    const std::string& input = "") {
  std::istringstream in(input);
  std::ostringstream out;
  std::ostringstream err;
  BookletRun run;
  run.status = RunBooklet(args, in, out, err);
  run.out = out.str();
  run.err = err.str();
  return run;
}

// Runs `booklet VERB ARGS...`.
inline BookletRun RunVerb(const std::string& verb, std::vector<std::string> args,
                          const std::string& input = "") {
  args.insert(args.begin(), verb);
  return RunBookletCommand(args, input);
}

// Returns the first line of a text, without its end.
inline std::string FirstLine(const std::string& text) { return text.substr(0, text.find('\n')); }
