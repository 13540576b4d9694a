/*
 * Turns scenario text into statements. Each line is split into words, then tried against the forms
 * of Forms() until one fits, which also collects the numbers, strings, choices and bytes it
 * carries. Lines between an `invoke` statement and a lone `end` are matched only against step
 * forms and kept in that statement's steps; every other line is matched against line forms and
 * kept in the scenario. Quote, Describe and Expectation write statements back in the file's own
 * syntax for messages, and the field table lets a `field` word name a 16-bit member of
 * StoredRecord.
 */
#include "scenario.h"

#include <cctype>
#include <cstddef>
#include <sstream>

#include "forms.h"
#include "stored_record.h"

namespace standin {

namespace {

// A StoredRecord member name with its byte offset, so a scenario word can be looked up by name.
struct Field {
  const char* name;
  size_t offset;
};

// Stringizing the member and taking its offset with offsetof means every name in the table must be
// a real StoredRecord member, or the table does not compile.
#define STORED_FIELD(name) \
  { #name, offsetof(StoredRecord, name) }
const Field kStoredFields[] = {
    STORED_FIELD(passMode),      STORED_FIELD(blankPage),    STORED_FIELD(batchesPending),
    STORED_FIELD(batchCount),    STORED_FIELD(currentBatch), STORED_FIELD(pageCount),
    STORED_FIELD(needsBlank),    STORED_FIELD(dialogX),      STORED_FIELD(dialogY),
    STORED_FIELD(pairBackwards),
};
#undef STORED_FIELD

std::vector<std::string> FormWords(const std::string& form) {
  std::istringstream in(form);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

// Appends one byte per two hex digits, so "0aFF" appends 0x0A and then 0xFF. On an odd length or a
// non-hex character it returns false, but pairs already appended stay in `bytes`. MatchForm
// tolerates this because it only copies `found` out on a full match.
bool ParseHex(const std::string& text, std::vector<uint8_t>* bytes) {
  if (text.size() % 2 != 0) return false;
  for (size_t i = 0; i < text.size(); i += 2) {
    if (!std::isxdigit(static_cast<unsigned char>(text[i])) ||
        !std::isxdigit(static_cast<unsigned char>(text[i + 1]))) {
      return false;
    }
    bytes->push_back(static_cast<uint8_t>(std::stoi(text.substr(i, 2), nullptr, 16)));
  }
  return true;
}

bool IsChoice(const std::string& pattern, const std::string& word) {
  std::istringstream in(pattern);
  std::string choice;
  while (std::getline(in, choice, '|')) {
    if (choice == word) return true;
  }
  return false;
}

// Finds the form of a statement among those of its place, and keeps it
// with the values it carries. Returns false when it has none of them.
bool FindForm(Statement* statement, bool step) {
  // Forms are tried in list order and the first match wins, so a general pattern listed before a
  // specific one takes its lines. With `step` true, every form whose place is not kLine is
  // eligible; with false, only kLine forms are.
  for (const Form& form : Forms()) {
    if ((form.place != FormPlace::kLine) != step) continue;
    if (MatchForm(*statement, form.pattern, &statement->arguments)) {
      statement->form = &form;
      return true;
    }
  }
  return false;
}

}  // namespace

// `#` ends the line only where a word could start, so inside quotes it is ordinary text. A
// backslash as the last character leaves the string unclosed, which is reported as not closed
// rather than as an unknown escape.
bool SplitWords(const std::string& line, std::vector<Word>* words, std::string* error) {
  size_t i = 0;
  while (i < line.size()) {
    char c = line[i];
    if (c == ' ' || c == '\t' || c == '\r') {
      ++i;
    } else if (c == '#') {
      break;
    } else if (c == '"') {
      Word word{"", true};
      ++i;
      bool closed = false;
      while (i < line.size()) {
        char d = line[i++];
        if (d == '"') {
          closed = true;
          break;
        }
        if (d == '\\') {
          if (i >= line.size()) break;
          char e = line[i++];
          if (e == 'n') {
            word.text += '\n';
          } else if (e == '"' || e == '\\') {
            word.text += e;
          } else {
            *error = std::string("unknown escape \\") + e;
            return false;
          }
        } else {
          word.text += d;
        }
      }
      if (!closed) {
        *error = "a quoted string is not closed";
        return false;
      }
      words->push_back(word);
    } else {
      // An unquoted word runs until whitespace, a quote or `#`, so `ab"cd"` gives two words.
      // Because it starts on a non-separator character, it is never empty.
      Word word;
      while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r' &&
             line[i] != '"' && line[i] != '#') {
        word.text += line[i++];
      }
      words->push_back(word);
    }
  }
  return true;
}

bool ParseNumber(const std::string& text, int64_t* value) {
  if (text.empty()) return false;
  size_t at = 0;
  bool negative = text[0] == '-';
  if (negative) at = 1;
  int base = 10;
  if (text.compare(at, 2, "0x") == 0 || text.compare(at, 2, "0X") == 0) {
    base = 16;
    at += 2;
  }
  // At most 12 digits after the sign and 0x keeps the result within 16^12, far inside int64. For
  // "-0x1F", the digits 1 and f give 31, then -31. "0x" alone fails because no digits follow, and
  // "1f" fails because f is a digit only in base 16.
  if (at >= text.size() || text.size() - at > 12) return false;
  int64_t result = 0;
  for (; at < text.size(); ++at) {
    char c = static_cast<char>(std::tolower(static_cast<unsigned char>(text[at])));
    int digit = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                : (base == 16 && c >= 'a' && c <= 'f')      ? c - 'a' + 10
                                                            : -1;
    if (digit < 0) return false;
    result = result * base + digit;
  }
  *value = negative ? -result : result;
  return true;
}

// Uses the same three escapes that SplitWords reads, so Describe's output splits back into the
// same words.
std::string Quote(const std::string& text) {
  std::string out = "\"";
  for (char c : text) {
    if (c == '\n') {
      out += "\\n";
    } else if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else {
      out += c;
    }
  }
  return out + "\"";
}

std::string Describe(const Statement& statement) {
  std::string text;
  for (const Word& word : statement.words) {
    if (!text.empty()) text += ' ';
    text += word.quoted ? Quote(word.text) : word.text;
  }
  return text;
}

std::string Expectation(const Statement& statement) {
  Statement rest = statement;
  // Only an unquoted leading `expect` is dropped, so `expect text 1` yields "text 1".
  if (!rest.words.empty() && !rest.words.front().quoted && rest.words.front().text == "expect") {
    rest.words.erase(rest.words.begin());
  }
  return Describe(rest);
}

// Returning -1 lets MatchForm reject an unknown `field` word while the file is read, so the
// stored-value lines can use the offset without checking it.
int StoredFieldOffset(const std::string& name) {
  for (const Field& field : kStoredFields) {
    if (name == field.name) return static_cast<int>(field.offset);
  }
  return -1;
}

// Walks the pattern with `w` as the next unconsumed word. Results gather in a local `found` and
// are copied out only on a full match, so a failed attempt leaves `arguments` as it was and
// FindForm can try the next form.
bool MatchForm(const Statement& statement, const std::string& form, Arguments* arguments) {
  std::vector<std::string> pattern = FormWords(form);
  const std::vector<Word>& words = statement.words;
  Arguments found;
  size_t w = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    const std::string& want = pattern[p];
    // A starred word swallows all the remaining words, so it only works last in a pattern. One
    // word of the wrong kind fails the match, while no remaining words at all still matches.
    if (want == "#*" || want == "\"*" || want == "hex*") {
      for (; w < words.size(); ++w) {
        int64_t number = 0;
        if (want == "#*" && !words[w].quoted && ParseNumber(words[w].text, &number)) {
          found.numbers.push_back(number);
        } else if (want == "\"*" && words[w].quoted) {
          found.strings.push_back(words[w].text);
        } else if (want == "hex*" && !words[w].quoted && ParseHex(words[w].text, &found.bytes)) {
        } else {
          return false;
        }
      }
      continue;
    }
    // An optional word is consumed and recorded in choices only when it is present and unquoted;
    // otherwise nothing is consumed and matching goes on with the next pattern word.
    if (want.front() == '[' && want.back() == ']') {
      std::string optional = want.substr(1, want.size() - 2);
      if (w < words.size() && !words[w].quoted && words[w].text == optional) {
        found.choices.push_back(optional);
        ++w;
      }
      continue;
    }
    // Every remaining pattern kind consumes exactly one word, so running out of words fails the
    // match.
    if (w >= words.size()) return false;
    const Word& word = words[w++];
    if (want == "#") {
      int64_t number = 0;
      if (word.quoted || !ParseNumber(word.text, &number)) return false;
      found.numbers.push_back(number);
    } else if (want.size() > 1 && want.front() == '#') {
      // `#LOW..HIGH`: a number in that range.
      size_t dots = want.find("..");
      int64_t number = 0, low = 0, high = 0;
      if (word.quoted || !ParseNumber(word.text, &number) ||
          !ParseNumber(want.substr(1, dots - 1), &low) ||
          !ParseNumber(want.substr(dots + 2), &high) || number < low || number > high) {
        return false;
      }
      found.numbers.push_back(number);
    } else if (want == "\"") {
      if (!word.quoted) return false;
      found.strings.push_back(word.text);
    } else if (want == "field") {
      // The name, not the offset, goes into choices; the handlers look the offset up again.
      if (word.quoted || StoredFieldOffset(word.text) < 0) return false;
      found.choices.push_back(word.text);
    } else if (want.find('|') != std::string::npos) {
      if (word.quoted || !IsChoice(want, word.text)) return false;
      found.choices.push_back(word.text);
    } else if (word.quoted || word.text != want) {
      return false;
    }
  }
  // Leftover words fail the match, so "expect text 1 2 3 4" does not match "expect text # # #".
  if (w != words.size()) return false;
  *arguments = found;
  return true;
}

// `number` counts every line, blank and comment-only ones included, so reported line numbers match
// the file.
bool ParseScenario(const std::string& path, const std::string& text, Scenario* scenario,
                   std::string* error) {
  scenario->path = path;
  scenario->statements.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  // Points into scenario->statements. It stays valid because nothing is pushed onto that vector
  // while a block is open; steps go to invoke->steps instead.
  Statement* invoke = nullptr;
  auto fail = [&](int at, const std::string& message) {
    *error = path + ":" + std::to_string(at) + ": " + message;
    return false;
  };
  while (std::getline(lines, line)) {
    ++number;
    Statement statement;
    statement.line = number;
    std::string problem;
    if (!SplitWords(line, &statement.words, &problem)) return fail(number, problem);
    if (statement.words.empty()) continue;
    const Word& verb = statement.words.front();
    if (invoke != nullptr) {
      // `end` closes a block only as a lone unquoted word; an `end` with more words is tried as a
      // step.
      if (!verb.quoted && verb.text == "end" && statement.words.size() == 1) {
        invoke->endLine = number;
        invoke = nullptr;
      } else if (FindForm(&statement, true)) {
        invoke->steps.push_back(statement);
      } else {
        return fail(number, "cannot understand '" + Describe(statement) + "' inside invoke");
      }
      continue;
    }
    if (!FindForm(&statement, false)) {
      return fail(number, "cannot understand '" + Describe(statement) + "'");
    }
    scenario->statements.push_back(statement);
    // `invoke` is recognised after matching, so the invoke line itself must fit a kLine form.
    if (!verb.quoted && verb.text == "invoke") invoke = &scenario->statements.back();
  }
  // An unclosed block is reported at its `invoke` line, since there is no `end` line to point to.
  if (invoke != nullptr) return fail(invoke->line, "invoke has no end");
  // A file of comments only would pass without a single thing checked.
  if (scenario->statements.empty()) {
    *error = path + ": holds no commands";
    return false;
  }
  return true;
}

}  // namespace standin
