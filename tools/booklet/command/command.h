// The `booklet` command line: its verbs, its help and its version.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs `booklet ARGS...` (the arguments after the program's name): reads
// the user's answers from `in` (typed at a terminal when `terminal`), prints
// output on `out` and errors and notes on `err`. Returns the exit status: 0
// done; 1 the answer is no (a refused sequence, a scenario expectation that
// did not hold); 2 the command could not do its job (bad arguments, a file
// that cannot be read or understood, a stop).
int RunBooklet(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, bool terminal = false);

// As above, for a run that asks the user nothing: any question meets the
// end of its input.
int RunBooklet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
