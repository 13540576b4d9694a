/*
 * Parses a verb's arguments and the numbers in them. ReadArguments walks the arguments once: it
 * matches each against the option table, takes a value from "=" in a long option or from the next
 * argument, and records each option by its index in the table. ParseNumber and ParseDecimal accept
 * a text only when all of it is a number in range. The range types apply them with their own
 * bounds and render those bounds for messages.
 */
#include "options.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "booklet_settings.h"

namespace {

// A limit as the user reads it: 1000, 0.5.
std::string Limit(double value) {
  // Default stream formatting drops needless digits, so 1000 prints as "1000" and 0.5 as "0.5",
  // not "1000.000000".
  std::ostringstream text;
  text << value;
  return text.str();
}

}  // namespace

std::string WholeRange::Allowed() const {
  return std::string(what) + " from " + std::to_string(low) + " to " + std::to_string(high);
}

std::optional<int> WholeRange::Parse(const std::string& text) const {
  return ParseNumber(text, low, high);
}

std::string DecimalRange::Allowed() const {
  return std::string(what) + " from " + Limit(low) + " to " + Limit(high);
}

std::optional<double> DecimalRange::Parse(const std::string& text) const {
  return ParseDecimal(text, low, high);
}

bool ReadArguments(const std::vector<std::string>& args, const std::vector<OptionName>& options,
                   std::vector<GivenOption>* given, std::vector<std::string>* operands,
                   std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    // Any argument that does not start with "-" is an operand, and so is an empty one, but only
    // when the caller takes operands. Otherwise such an argument falls through to the lookup and
    // is reported as unknown.
    if (operands != nullptr && (name.empty() || name[0] != '-')) {
      operands->push_back(name);
      continue;
    }
    std::optional<std::string> value;
    size_t equals = name.find('=');
    // "=" splits only long options: "--gutter=3" gives name "--gutter" and value "3", while "-o=x"
    // is looked up whole and is unknown.
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    auto option = std::find_if(options.begin(), options.end(),
                               [&](const OptionName& o) { return name == o.name; });
    if (option == options.end()) {
      *error = "unknown argument '" + args[i] + "': the options are";
      for (const OptionName& o : options) {
        *error += (&o == &options.front() ? " " : ", ") + o.name;
      }
      return false;
    }
    // An option with an empty `allowed` is a flag, so "--backwards=1" is refused.
    bool flag = option->allowed.empty();
    if (flag && value) {
      *error = name + " takes no value";
      return false;
    }
    if (!flag && !value) {
      if (i + 1 == args.size()) {
        *error = name + " needs a value: " + option->allowed;
        return false;
      }
      // The next argument is taken as the value even when it starts with "-": "-o --pass" gives -o
      // the value "--pass".
      value = args[++i];
    }
    size_t index = static_cast<size_t>(option - options.begin());
    // Duplicates are caught by table index, so "--pass=first --pass second" is refused even though
    // the two are spelled differently.
    if (std::any_of(given->begin(), given->end(),
                    [&](const GivenOption& g) { return g.option == index; })) {
      *error = name + " is given twice: give each option once";
      return false;
    }
    // A flag is recorded with an empty value, so callers test whether it is present, not what its
    // value is.
    given->push_back({index, value.value_or("")});
  }
  return true;
}

std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  // from_chars accepts a leading "-" but not "+" or spaces, and out-of-range input sets `ec`.
  // Requiring `ptr` to reach the end rejects "12a".
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ParseDecimal(const std::string& text, double low, double high) {
  double value = 0;
  const char* end = text.data() + text.size();
  // The double form of from_chars also reads "inf" and "nan". inf fails any finite `high`, and the
  // negated test below rejects NaN.
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  // A NaN is in no range.
  if (text.empty() || ec != std::errc() || ptr != end || !(value >= low && value <= high)) {
    return std::nullopt;
  }
  return value;
}

std::optional<int16_t> ParsePass(const std::string& text) {
  if (text == "single") return SinglePass;
  if (text == "first") return DuplexFirstPass;
  if (text == "second") return DuplexSecondPass;
  return std::nullopt;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }
