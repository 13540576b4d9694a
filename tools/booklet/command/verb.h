// A verb of the `booklet` command, as the command's one table of verbs
// (command.cpp) holds it: the dispatcher, `booklet --help`, `booklet help
// VERB`, the unknown-verb message and the synopsis all read that table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "command/options.h"

// Where a verb reads and writes: the user's answers at a prompt, output,
// and errors and notes; and whether a person types the answers at a
// terminal, who may be asked what is only worth asking a person.
struct Console {
  std::istream& in;
  std::ostream& out;
  std::ostream& err;
  bool terminal = false;
};

struct Verb {
  const char* name;
  // One line for `booklet --help`: what the verb does.
  const char* summary;
  // The verb's synopsis, as it follows "usage: "; a line that goes on
  // starts with as many spaces as "usage: booklet VERB " is wide.
  const char* synopsis;
  // What `booklet VERB --help` prints after the synopsis.
  const char* help;
  // The verb's options, as its table names them.
  std::vector<OptionName> (*options)();
  // Runs the verb with the arguments that follow its name; --help among
  // them is answered before. Returns the exit status (base/error.h); what
  // keeps it from doing its job it throws as a CommandError, which the
  // dispatcher prints.
  int (*run)(const std::vector<std::string>& args, Console& console);
};

// Returns "usage: " and the verb's synopsis.
std::string Usage(const Verb& verb);

// Returns the verbs, in the order that the help lists them.
const std::vector<const Verb*>& Verbs();
