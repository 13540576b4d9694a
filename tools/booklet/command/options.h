// Reading a verb's arguments: each option of a verb is an entry of its
// table, which carries what the option's value may be and how it fills the
// verb's request, so that after reading, the verb reads typed fields and
// never an option's name.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"

// A whole number that an option takes, and what it counts.
struct WholeRange {
  const char* what;  // "a page count"
  int low;
  int high;
  // Returns "a page count from 1 to 32767".
  std::string Allowed() const;
  // Returns the number in `text` when it is whole, decimal and in range.
  std::optional<int> Parse(const std::string& text) const;
};

// A decimal number (such as 12, 0.5 or 2e1) that an option takes, the ends
// of its range included.
struct DecimalRange {
  const char* what;  // "a width in mm"
  double low;
  double high;
  // Returns "a width in mm from 0 to 1000".
  std::string Allowed() const;
  std::optional<double> Parse(const std::string& text) const;
};

// What an option is, for the help and the messages: its name and what its
// value may be (empty for a flag, which takes no value).
struct OptionName {
  std::string name;
  std::string allowed;
};

// One option of a verb whose request is a `Request`.
template <class Request>
struct Option {
  std::string name;     // "--pass", "-o"
  std::string allowed;  // what its value may be; empty for a flag
  // Fills the request from the value (empty for a flag). Returns false for
  // a value that is not what `allowed` says.
  std::function<bool(const std::string& value, Request& request)> apply;
};

template <class Request>
using Options = std::vector<Option<Request>>;

// A flag that sets a field to true.
template <class Request>
Option<Request> Flag(std::string name, bool Request::*field) {
  return {std::move(name), "", [field](const std::string&, Request& r) {
            r.*field = true;
            return true;
          }};
}

// An option that takes a whole number in `range` into a field.
template <class Request>
Option<Request> Whole(std::string name, WholeRange range, int Request::*field) {
  return {std::move(name), range.Allowed(), [range, field](const std::string& text, Request& r) {
            std::optional<int> value = range.Parse(text);
            if (value) r.*field = *value;
            return value.has_value();
          }};
}

// An option that takes any text but the empty one into a field.
template <class Request, class Field>
Option<Request> Text(std::string name, std::string allowed, Field Request::*field) {
  return {std::move(name), std::move(allowed), [field](const std::string& text, Request& r) {
            if (text.empty()) return false;
            r.*field = text;
            return true;
          }};
}

// The options of a request that stands inside another request, as options
// of the outer one: the options that shape a booklet, in each verb that
// makes one.
template <class Outer, class Inner>
Options<Outer> Lift(Inner Outer::*member, const Options<Inner>& inner) {
  Options<Outer> lifted;
  for (const Option<Inner>& option : inner) {
    lifted.push_back({option.name, option.allowed,
                      [member, apply = option.apply](const std::string& value, Outer& r) {
                        return apply(value, r.*member);
                      }});
  }
  return lifted;
}

template <class Request>
std::vector<OptionName> NamesOf(const Options<Request>& options) {
  std::vector<OptionName> names;
  for (const Option<Request>& option : options) names.push_back({option.name, option.allowed});
  return names;
}

// An option as it was given on the command line: its index in the verb's
// table and its value (empty for a flag).
struct GivenOption {
  size_t option;
  std::string value;
};

// Reads "--name value", "--name=value", "-n value" and "--flag" into
// `given`, in the order given, and every other argument into `operands`,
// when the verb takes operands (`operands` is not nullptr): one that does
// not start with "-", "-" itself (standard input or output), and every
// argument after "--", which ends the options. An option's value is taken
// as it is given, also when it starts with "-" ("-o -h" names a file
// "-h"). Throws CommandError::BadArguments naming the argument, also for an
// option given twice: which of two values the user meant cannot be told.
void ReadArguments(const std::vector<std::string>& args, const std::vector<OptionName>& options,
                   std::vector<GivenOption>* given, std::vector<std::string>* operands);

// Reads the arguments into `request` through the verb's table. Throws
// CommandError::BadArguments naming the argument: an unknown one, a missing
// value, an option given twice, or a value that the option does not take
// ("--pass takes single, first or second, not 'both'").
template <class Request>
void ReadOptions(const std::vector<std::string>& args, const Options<Request>& options,
                 Request* request, std::vector<std::string>* operands) {
  std::vector<GivenOption> given;
  ReadArguments(args, NamesOf(options), &given, operands);
  for (const GivenOption& g : given) {
    const Option<Request>& option = options[g.option];
    if (!option.apply(g.value, *request)) {
      throw CommandError::BadArguments(option.name + " takes " + option.allowed + ", not '" +
                                       g.value + "'");
    }
  }
}

// Returns true when the arguments ask for the verb's help: --help or -h
// where an option stands (not as another option's value, nor after "--").
bool AsksForHelp(const std::vector<std::string>& args, const std::vector<OptionName>& options);

// Returns true for --help and -h.
bool IsHelp(const std::string& arg);
