#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `booklet pdf SCORE.pdf ARGS...`: writes the booklet of a PDF score as a
// PDF, one page for each printed side, or prints the help with --help.
// Returns the exit status: 0 written; 2 bad arguments, or a score that
// cannot be made into a booklet, or a file that cannot be written (a message
// naming it goes to `err`, and no file is left behind).
int RunPdf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `booklet trial [-o FILE]`: writes the 8-page trial score. Returns 0, or 2
// for bad arguments or a file that cannot be written.
int RunTrial(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
