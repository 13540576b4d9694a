#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `booklet order ARGS...`: prints the print sequence of a document, its
// batches or its sheets, or the help with --help. Returns the exit status: 0
// printed; 1 the plug-in refuses the sequence (its message goes to `err`);
// 2 bad arguments (a message naming the argument goes to `err`).
int RunOrder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
