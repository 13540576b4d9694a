// The `booklet` command line: its verbs, its help and its version.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// Runs `booklet ARGS...` (the arguments after the program's name): prints
// output on `out` and errors on `err`. Returns the exit status: 0 done; 1 the
// answer is no (a refused sequence, a scenario expectation that did not
// hold); 2 the command could not do its job (bad arguments, a file that
// cannot be read or understood).
int RunBooklet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
