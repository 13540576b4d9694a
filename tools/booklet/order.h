#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `booklet order`: prints the print sequence of a document. Returns the exit
// status: 0, or 2 for bad arguments or a sequence that cannot be delivered.
int RunOrder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);
