// Scenario files: a user's story against the plug-in inside a stand-in host.
// This is the reader; forms.h lists the forms a line may take, and runner.h
// plays what the reader read.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct Form;

struct Word {
  std::string text;
  bool quoted = false;
};

// The values a statement carries, in the order they stand, once it has been
// matched against one of the forms the format knows.
struct Arguments {
  std::vector<int64_t> numbers;
  std::vector<std::string> strings;
  std::vector<std::string> choices;  // the words matched by a choice or a name
  std::vector<uint8_t> bytes;        // `stored bytes`
};

// One line of a scenario, with the form the reader matched and the values
// it carries. An `invoke` line holds the lines up to its `end` as steps;
// `endLine` is the line of that `end`.
struct Statement {
  int line = 0;
  std::vector<Word> words;
  const Form* form = nullptr;
  Arguments arguments;
  std::vector<Statement> steps;
  int endLine = 0;
};

struct Scenario {
  std::string path;
  std::vector<Statement> statements;
};

// Splits a line into words: spaces separate them, `#` starts a comment
// outside quotes, "..." may hold spaces and the escapes \n, \" and \\.
// Returns false with a message when a quote is not closed or an escape is
// unknown.
bool SplitWords(const std::string& line, std::vector<Word>* words, std::string* error);

// Reads a number: decimal, optionally negative, or hexadecimal with 0x.
bool ParseNumber(const std::string& text, int64_t* value);

// Reads a scenario: every line must take one of the forms of forms.h (those
// of a step inside `invoke` ... `end`, the others outside), and the file
// must hold at least one command. Returns false with "FILE:LINE: message"
// (or "FILE: message") when it does not.
bool ParseScenario(const std::string& path, const std::string& text, Scenario* scenario,
                   std::string* error);

// Matches a statement against a form such as "expect text # # #": literal
// words stand for themselves; `#` is a number, `#1..15` one in that range,
// `"` a quoted string, `#*` and
// `"*` any count of them at the end, `hex*` hexadecimal words at the end,
// `field` a field name of the stored record, `a|b` one of the words, and a
// word in brackets, `[hidden]`, an optional last word. Returns true and fills
// the arguments when the statement has that form.
bool MatchForm(const Statement& statement, const std::string& form, Arguments* arguments);

// Writes a text as a quoted string of the format, escapes included.
std::string Quote(const std::string& text);
// Writes a statement back as it stands in the file.
std::string Describe(const Statement& statement);
// What a statement expects, for "expected ..., got ...": the statement as it
// stands, without a leading `expect`.
std::string Expectation(const Statement& statement);

// The offset of a 16-bit field of the stored record, by its name in the
// settings record, or -1.
int StoredFieldOffset(const std::string& name);

}  // namespace standin
