/*
 * Turns a verb's arguments into entries of its option table plus operands, and words and parses
 * the number ranges that options take. ReadArguments walks the arguments once. It matches each one
 * against the table through FindOption, takes a value from "=" or from the next argument, and
 * records the option's table index so that a template caller can apply it. AsksForHelp scans with
 * the same matching, so an option's value is never taken for --help.
 */
#include "command/options.h"

#include <algorithm>
#include <sstream>

namespace {

// A limit as the user reads it: 1000, 0.5.
std::string Limit(double value) {
  std::ostringstream text;
  // The stream's default format drops trailing zeros, so 1000.0 reads "1000" and 0.5 reads "0.5",
  // where std::to_string would give "1000.000000".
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

namespace {

// Returns the option of the table that `arg` names, with the value that
// "--name=value" gives; the table's end for any other argument.
std::vector<OptionName>::const_iterator FindOption(const std::vector<OptionName>& options,
                                                   std::string arg,
                                                   std::optional<std::string>* value) {
  size_t equals = arg.find('=');
  // Only a "--" name splits at '=': "--pages=8" finds "--pages" with value "8", while "-o=x" is
  // looked up whole and matches nothing.
  if (arg.rfind("--", 0) == 0 && equals != std::string::npos) {
    *value = arg.substr(equals + 1);
    arg.resize(equals);
  }
  return std::find_if(options.begin(), options.end(),
                      [&](const OptionName& o) { return arg == o.name; });
}

bool IsOperand(const std::string& arg) { return arg.empty() || arg[0] != '-' || arg == "-"; }

}  // namespace

void ReadArguments(const std::vector<std::string>& args, const std::vector<OptionName>& options,
                   std::vector<GivenOption>* given, std::vector<std::string>* operands) {
  bool optionsEnded = false;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Without an operands list, an argument that looks like an operand falls through to the lookup
    // and is refused as unknown, and so is anything after "--".
    if (operands != nullptr && (optionsEnded || IsOperand(arg))) {
      operands->push_back(arg);
      continue;
    }
    if (arg == "--" && !optionsEnded) {
      optionsEnded = true;
      continue;
    }
    std::optional<std::string> value;
    auto option = FindOption(options, arg, &value);
    std::string name = option == options.end() ? arg : option->name;
    if (option == options.end()) {
      std::string error = "unknown argument '" + arg + "': the options are";
      for (const OptionName& o : options) error += (&o == &options.front() ? " " : ", ") + o.name;
      throw CommandError::BadArguments(error);
    }
    bool flag = option->allowed.empty();
    if (flag && value) throw CommandError::BadArguments(name + " takes no value");
    if (!flag && !value) {
      if (i + 1 == args.size()) {
        throw CommandError::BadArguments(name + " needs a value: " + option->allowed);
      }
      // The next argument is taken verbatim, so "-o -h" gives the value "-h".
      value = args[++i];
    }
    size_t index = static_cast<size_t>(option - options.begin());
    // Duplicates are found by table index, so "--pages 8 --pages=8" is refused although both
    // values agree.
    if (std::any_of(given->begin(), given->end(),
                    [&](const GivenOption& g) { return g.option == index; })) {
      throw CommandError::BadArguments(name + " is given twice: give each option once");
    }
    // A flag is recorded with an empty value.
    given->push_back({index, value.value_or("")});
  }
}

bool AsksForHelp(const std::vector<std::string>& args, const std::vector<OptionName>& options) {
  for (size_t i = 0; i < args.size(); ++i) {
    // Everything after "--" is an operand, so a later --help asks for nothing.
    if (args[i] == "--") return false;
    if (IsHelp(args[i])) return true;
    std::optional<std::string> value;
    auto option = FindOption(options, args[i], &value);
    // The next argument is this option's value, whatever it looks like.
    if (option != options.end() && !option->allowed.empty() && !value) ++i;
  }
  return false;
}

bool IsHelp(const std::string& arg) { return arg == "--help" || arg == "-h"; }
