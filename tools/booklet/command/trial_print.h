// `booklet trial --printer NAME`: the trial printed on a printer through
// CUPS, the printing guide's questions asked one at a time, and the
// printer's profile written.
#pragma once

#include <string>

#include "command/verb.h"

// Prints the trial on `printer`, asks the questions on `console.in`, and
// writes the profile. Returns 0 written; 2 no scheduler or no such printer,
// a trial job refused, cancelled or aborted, the input ending before the
// last answer, or answers that lead to no way of printing.
int RunTrialOnPrinter(const std::string& printer, Console& console);
