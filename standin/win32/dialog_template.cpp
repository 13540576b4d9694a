/*
 * Parses the DIALOG blocks of a preprocessed resource script into DialogTemplate values and hands
 * out one of them by id. ParseDialogTemplates walks the script line by line. Outside a dialog it
 * looks only for lines whose second word is DIALOG; inside one it reads STYLE, CAPTION, FONT,
 * BEGIN and CONTROL lines until END closes the dialog. SplitArguments, ReadNumber and ReadQuoted
 * break those lines into fields, numbers and strings, and any line inside a dialog that cannot be
 * read stops parsing with a message naming the line. LoadDialogTemplate finds the script of the
 * module that holds an address and parses it again on every call.
 */
#include "dialog_template.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "module_resources.h"

namespace standin {
namespace {

// Strips spaces, tabs and carriage returns at both ends, so scripts with CRLF line ends read the
// same; all-blank text gives an empty string.
std::string Trim(const std::string& text) {
  size_t begin = text.find_first_not_of(" \t\r");
  if (begin == std::string::npos) return "";
  size_t end = text.find_last_not_of(" \t\r");
  return text.substr(begin, end - begin + 1);
}

// Splits at commas outside quotes.
std::vector<std::string> SplitArguments(const std::string& text) {
  std::vector<std::string> parts;
  std::string current;
  bool quoted = false;
  for (char c : text) {
    // The quote stays in the part so that ReadQuoted still sees it. For example, "a,b", 5 splits
    // into "a,b" and 5.
    if (c == '"') quoted = !quoted;
    if (c == ',' && !quoted) {
      parts.push_back(Trim(current));
      current.clear();
    } else {
      current += c;
    }
  }
  // The last part is kept even when it is empty, so "1," gives two parts and fails any count
  // check.
  parts.push_back(Trim(current));
  return parts;
}

// Base 0 accepts decimal, 0x hex and leading-0 octal. Text with anything left after the number,
// such as "12px", is refused.
bool ReadNumber(const std::string& text, long* value) {
  if (text.empty()) return false;
  char* end = nullptr;
  *value = std::strtol(text.c_str(), &end, 0);
  if (*end != '\0') {
    unsigned long unsignedValue = std::strtoul(text.c_str(), &end, 0);
    if (*end != '\0') return false;
    *value = static_cast<long>(unsignedValue);
  }
  return true;
}

// Reads one string, or several written one after the other ("a" " b"),
// which make one.
bool ReadQuoted(const std::string& word, std::string* text) {
  std::string joined;
  size_t at = 0;
  // Each pass takes one quoted piece and skips the blanks after it. Any other character between
  // pieces fails, as in "a" x.
  while (at < word.size()) {
    if (word[at] != '"') return false;
    size_t end = word.find('"', at + 1);
    if (end == std::string::npos) return false;
    joined += word.substr(at + 1, end - at - 1);
    // After the last piece find_first_not_of gives npos, which ends the loop.
    at = word.find_first_not_of(" \t", end + 1);
  }
  // An empty word holds no string at all and fails, while "" gives an empty text.
  if (word.empty()) return false;
  *text = joined;
  return true;
}

}  // namespace

// Each dialog is added to dialogs as soon as its DIALOG line is read, so after a failure dialogs
// may hold partly filled entries.
bool ParseDialogTemplates(const std::string& script, std::vector<DialogTemplate>* dialogs,
                          std::string* error) {
  std::istringstream lines(script);
  std::string raw;
  int number = 0;
  DialogTemplate* open = nullptr;
  bool inBody = false;
  auto fail = [&](const std::string& what) {
    *error = "resource script line " + std::to_string(number) + ": " + what;
    return false;
  };
  while (std::getline(lines, raw)) {
    ++number;
    std::string line = Trim(raw);
    // Blank lines, // comments and lines starting with # are skipped both inside and outside
    // dialogs.
    if (line.empty() || line.rfind("//", 0) == 0 || line[0] == '#') continue;
    std::istringstream words(line);
    std::string first, second;
    words >> first >> second;
    if (open == nullptr) {
      // Outside a dialog every other line is passed over. The id has to be a number, since names
      // are not resolved.
      if (second != "DIALOG") continue;
      DialogTemplate dialog;
      long id = 0;
      if (!ReadNumber(first, &id)) return fail("unknown dialog id " + first);
      dialog.id = static_cast<int>(id);
      // Adding 6 skips the word DIALOG itself. The rest, for example 0, 0, 200, 120, must be
      // exactly four numbers.
      std::vector<std::string> box = SplitArguments(line.substr(line.find("DIALOG") + 6));
      long values[4];
      if (box.size() != 4) return fail("a dialog needs x, y, width, height");
      for (int i = 0; i < 4; ++i) {
        if (!ReadNumber(box[i], &values[i])) return fail("bad number " + box[i]);
      }
      dialog.x = values[0], dialog.y = values[1], dialog.width = values[2],
      dialog.height = values[3];
      dialogs->push_back(dialog);
      // open keeps pointing at valid memory because no other dialog is pushed until END has
      // cleared it.
      open = &dialogs->back();
      inBody = false;
      continue;
    }
    // rest is the line after its first word.
    std::string rest = Trim(line.substr(first.size()));
    if (first == "STYLE") {
      long style = 0;
      if (!ReadNumber(rest, &style)) return fail("STYLE takes a number");
      open->style = static_cast<uint32_t>(style);
    } else if (first == "CAPTION") {
      if (!ReadQuoted(rest, &open->caption)) return fail("CAPTION takes a string");
    } else if (first == "FONT") {
      std::vector<std::string> font = SplitArguments(rest);
      long size = 0;
      if (font.size() != 2 || !ReadNumber(font[0], &size) || !ReadQuoted(font[1], &open->font)) {
        return fail("FONT takes a size and a face");
      }
      open->pointSize = static_cast<int>(size);
    } else if (first == "BEGIN") {
      inBody = true;
    } else if (first == "END") {
      open = nullptr;
    } else if (first == "CONTROL" && inBody) {
      std::vector<std::string> args = SplitArguments(rest);
      ControlTemplate control;
      long values[6];
      if (args.size() != 8 || !ReadQuoted(args[0], &control.text) ||
          !ReadQuoted(args[2], &control.className)) {
        return fail("CONTROL takes text, id, class, style, x, y, width, height");
      }
      // These are the indexes in args of the six numbers, read into values in this order: id,
      // style, x, y, width, height.
      const int numeric[6] = {1, 3, 4, 5, 6, 7};
      for (int i = 0; i < 6; ++i) {
        if (!ReadNumber(args[numeric[i]], &values[i]))
          return fail("bad number " + args[numeric[i]]);
      }
      // Class names are upper-cased so that DialogWindow's checks against BUTTON also match
      // "Button" as written in the script.
      for (char& c : control.className) c = static_cast<char>(std::toupper(c));
      control.id = static_cast<int>(values[0]);
      control.style = static_cast<uint32_t>(values[1]);
      control.x = values[2], control.y = values[3], control.width = values[4],
      control.height = values[5];
      open->controls.push_back(control);
    } else {
      return fail("cannot read '" + line + "'");
    }
  }
  // A script that ends inside a dialog fails, even though that dialog was already added.
  if (open != nullptr) return fail("a dialog has no END");
  return true;
}

bool LoadDialogTemplate(const void* address, int id, DialogTemplate* dialog) {
  const char* script = FindModuleResources(address);
  if (script == nullptr) return false;
  std::vector<DialogTemplate> dialogs;
  std::string error;
  if (!ParseDialogTemplates(script, &dialogs, &error)) {
    // The build made the script from ours, which the tests read: a broken
    // one is a fault of the build.
    std::fprintf(stderr, "stand-in host: %s\n", error.c_str());
    std::abort();
  }
  // The first dialog with the id wins. It is moved out because the parsed list is dropped on
  // return.
  for (DialogTemplate& found : dialogs) {
    if (found.id == id) {
      *dialog = std::move(found);
      return true;
    }
  }
  return false;
}

}  // namespace standin
