#include "options.h"

#include <algorithm>
#include <charconv>

#include "booklet_settings.h"
#include "sides.h"

static_assert(kMostSheetsEach == kMostPagesInABooklet / 4);

bool ReadOptions(const std::vector<std::string>& args, std::span<const OptionSpec> options,
                 std::map<std::string, std::string>* values, std::vector<std::string>* operands,
                 std::string* error) {
  for (size_t i = 0; i < args.size(); ++i) {
    std::string name = args[i];
    if (operands != nullptr && (name.empty() || name[0] != '-')) {
      operands->push_back(name);
      continue;
    }
    std::optional<std::string> value;
    size_t equals = name.find('=');
    if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
      value = name.substr(equals + 1);
      name.resize(equals);
    }
    auto option = std::find_if(options.begin(), options.end(),
                               [&](const OptionSpec& o) { return name == o.name; });
    if (option == options.end()) {
      *error = "unknown argument '" + args[i] + "': the options are";
      for (const OptionSpec& o : options) {
        *error += (&o == &options.front() ? " " : ", ") + std::string(o.name);
      }
      return false;
    }
    if (option->allowed == nullptr && value) {
      *error = name + " takes no value";
      return false;
    }
    if (option->allowed != nullptr && !value) {
      if (i + 1 == args.size()) {
        *error = name + " needs a value: " + option->allowed;
        return false;
      }
      value = args[++i];
    }
    if (!values->emplace(name, value.value_or("")).second) {
      *error = name + " is given twice: give each option once";
      return false;
    }
  }
  return true;
}

std::optional<int> ParseNumber(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (text.empty() || ec != std::errc() || ptr != end || value < low || value > high) {
    return std::nullopt;
  }
  return value;
}

std::optional<double> ParseDecimal(const std::string& text, double low, double high) {
  double value = 0;
  const char* end = text.data() + text.size();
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
