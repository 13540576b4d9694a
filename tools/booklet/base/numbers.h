// Numbers as the user types them, on the command line, at a prompt or in a
// Print dialog's option.
#pragma once

#include <optional>
#include <string>

// Returns the whole decimal number in `text` when it is from `low` to
// `high`; nothing for anything else.
std::optional<int> ParseNumber(const std::string& text, int low, int high);

// Returns the decimal number in `text` when it is from `low` to `high`, the
// ends included; nothing for anything else (a NaN among them).
std::optional<double> ParseDecimal(const std::string& text, double low, double high);
