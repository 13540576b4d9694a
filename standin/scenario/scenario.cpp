#include "scenario.h"

#include <cctype>
#include <sstream>

namespace standin {

namespace {

struct Field {
  const char* name;
  int offset;
};

const Field kStoredFields[] = {
    {"passMode", 0},       {"blankPage", 2},       {"batchesPending", 634}, {"batchCount", 636},
    {"currentBatch", 638}, {"pageCount", 640},     {"needsBlank", 642},     {"dialogX", 654},
    {"dialogY", 656},      {"pairBackwards", 658},
};

std::vector<std::string> FormWords(const std::string& form) {
  std::istringstream in(form);
  std::vector<std::string> words;
  std::string word;
  while (in >> word) words.push_back(word);
  return words;
}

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

bool MatchesAny(const Statement& statement, const std::vector<std::string>& forms) {
  Arguments ignored;
  for (const std::string& form : forms) {
    if (MatchForm(statement, form, &ignored)) return true;
  }
  return false;
}

}  // namespace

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

int StoredFieldOffset(const std::string& name) {
  for (const Field& field : kStoredFields) {
    if (name == field.name) return field.offset;
  }
  return -1;
}

bool MatchForm(const Statement& statement, const std::string& form, Arguments* arguments) {
  std::vector<std::string> pattern = FormWords(form);
  const std::vector<Word>& words = statement.words;
  Arguments found;
  size_t w = 0;
  for (size_t p = 0; p < pattern.size(); ++p) {
    const std::string& want = pattern[p];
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
    if (want.front() == '[' && want.back() == ']') {
      std::string optional = want.substr(1, want.size() - 2);
      if (w < words.size() && !words[w].quoted && words[w].text == optional) {
        found.choices.push_back(optional);
        ++w;
      }
      continue;
    }
    if (w >= words.size()) return false;
    const Word& word = words[w++];
    if (want == "#") {
      int64_t number = 0;
      if (word.quoted || !ParseNumber(word.text, &number)) return false;
      found.numbers.push_back(number);
    } else if (want == "\"") {
      if (!word.quoted) return false;
      found.strings.push_back(word.text);
    } else if (want == "field") {
      if (word.quoted || StoredFieldOffset(word.text) < 0) return false;
      found.choices.push_back(word.text);
    } else if (want.find('|') != std::string::npos) {
      if (word.quoted || !IsChoice(want, word.text)) return false;
      found.choices.push_back(word.text);
    } else if (word.quoted || word.text != want) {
      return false;
    }
  }
  if (w != words.size()) return false;
  *arguments = found;
  return true;
}

const std::vector<std::string>& TopLevelForms() {
  static const std::vector<std::string> forms = {
      "document",
      "pages #",
      "blank # #*",
      "text # # [hidden]",
      "graphic # #",
      "counted-a #",
      "counted-b #",
      "item [flagged]",
      "marker #",
      "fault save-page|none",
      "clipboard \"",
      "clipboard busy|free",
      "stored none",
      "stored fingerprint # # # # #",
      "stored batch # \"",
      "stored bytes hex*",
      "stored field #",
      "init",
      "invoke",
      "terminate",
      "reload",
      "expect clipboard \"",
      "expect clipboard empty",
      "expect pages #",
      "expect page # blank|content",
      "expect text # # #",
      "expect graphic # # #",
      "expect pages-changed #",
      "expect pages-changed none",
      "expect stored fingerprint # # # # #",
      "expect stored batch # \"",
      "expect stored size #",
      "expect stored none",
      "expect stored field #",
      "expect version #",
      "expect menu # \" \" \"",
      "expect menu # none",
  };
  return forms;
}

const std::vector<std::string>& StepForms() {
  static const std::vector<std::string> forms = {
      "dialog #",
      "expect # on|off|enabled|disabled",
      "expect # value #",
      "expect # selected #",
      "expect # lines \"*",
      "click #",
      "type # \"",
      "select # #",
      "message \" \" info|error|warning|question ok|yes|no",
      "message \" contains \" info|error|warning|question ok|yes|no",
      "snapshot \"",
  };
  return forms;
}

bool ParseScenario(const std::string& path, const std::string& text, Scenario* scenario,
                   std::string* error) {
  scenario->path = path;
  scenario->statements.clear();
  std::istringstream lines(text);
  std::string line;
  int number = 0;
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
      if (!verb.quoted && verb.text == "end" && statement.words.size() == 1) {
        invoke->endLine = number;
        invoke = nullptr;
      } else if (MatchesAny(statement, StepForms())) {
        invoke->steps.push_back(statement);
      } else {
        return fail(number, "cannot understand '" + Describe(statement) + "' inside invoke");
      }
      continue;
    }
    if (!MatchesAny(statement, TopLevelForms())) {
      return fail(number, "cannot understand '" + Describe(statement) + "'");
    }
    scenario->statements.push_back(statement);
    if (!verb.quoted && verb.text == "invoke") invoke = &scenario->statements.back();
  }
  if (invoke != nullptr) return fail(invoke->line, "invoke has no end");
  return true;
}

}  // namespace standin
