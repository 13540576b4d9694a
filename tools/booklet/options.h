// Reading a verb's arguments: options by name, with their values, and the
// operands between them.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

// One option of a verb, with what its value may be; a flag (`allowed`
// nullptr) takes no value.
struct OptionSpec {
  const char* name;
  const char* allowed;
};

// Reads "--name value", "--name=value", "-n value" and "--flag" into `values`
// by name (a flag's value is empty), and every other argument that does not
// start with "-" into `operands`, when the verb takes operands (`operands`
// is not nullptr). Returns false with an error naming the argument, also for
// an option given twice: which of two values the user meant cannot be told.
bool ReadOptions(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                 std::map<std::string, std::string>* values, std::vector<std::string>* operands,
                 std::string* error);

// Returns the whole decimal number in `text` when it is from `low` to
// `high`; nothing for anything else.
std::optional<int> ParseNumber(const std::string& text, int low, int high);

// Returns the decimal number in `text` (such as 12, 0.5 or 2e1) when it is
// from `low` to `high`, the ends included; nothing for anything else.
std::optional<double> ParseDecimal(const std::string& text, double low, double high);

// Returns the pass that --pass names: single, first or second.
std::optional<int16_t> ParsePass(const std::string& text);
constexpr char kPassesAllowed[] = "single, first or second";

// The sheets of each booklet that --signature takes: a booklet's positions
// are counted in 16 bits.
constexpr int kMostSheetsEach = 8191;
constexpr char kSheetsEachAllowed[] = "a number of sheets from 1 to 8191";

// Returns true for --help and -h.
bool IsHelp(const std::string& arg);
