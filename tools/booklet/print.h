// `booklet print`, `booklet printer` and `booklet trial --printer`: the
// booklet sent to a printer through CUPS as its profile says, the profiles
// shown and forgotten, and the trial that writes a profile.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// `booklet print SCORE.pdf [--printer NAME] [--copies N] [--pass first|second]
// [booklet pdf's options]`: makes the booklet in memory and prints it,
// asking for Enter between two passes on `in`. Returns 0 printed; 2 bad
// arguments, a score that cannot be made into a booklet, a damaged profile,
// no scheduler or a printer that is not there, a job refused, cancelled or
// aborted, or the user stopping between two passes.
int RunPrint(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err);

// `booklet printer [NAME] [--forget]`: shows the profile of NAME (or every
// profile) in words, or removes it. Returns 0, or 2 for bad arguments, a
// profile that cannot be read or removed.
int RunPrinter(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

// `booklet trial --printer NAME`: prints the trial on the printer, asks the
// guide's questions on `in`, and writes the printer's profile. Returns 0
// written; 2 as RunPrint, or when the answers lead nowhere or the input ends.
int RunTrialOnPrinter(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
                      std::ostream& err);
