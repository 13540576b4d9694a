/*
 * Keeps each printer's profile as a "setting = value" text file in a per-user folder, and reads,
 * lists, writes and removes those files. Text renders a profile with comments that explain each
 * setting, and Parse reads that text back line by line, handing each setting to Apply and throwing
 * a CommandError that names the file and line for an unknown, repeated, bad or missing setting.
 * ProfilePath turns a printer's name into a file name through FileStem. LoadProfile and
 * LoadAllProfiles accept a file only when its printer line maps back to the path it was found at.
 * Every public call reads the environment afresh through ProfileFolder.
 */
#include "print/printer_profile.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "base/error.h"
#include "base/output_file.h"
#include "base/words.h"

namespace fs = std::filesystem;

namespace {

// LoadAllProfiles takes only files with this extension, so other files in the folder are passed
// over.
constexpr char kSuffix[] = ".profile";
// A profile is a dozen short lines; anything much longer is not one, and is
// not read into memory whole.
constexpr std::uintmax_t kLongestFile = 64 * 1024;
// File names end at 255 bytes on the usual file systems; the temporary
// file's name adds a dot and about 30 characters to the stem.
constexpr size_t kLongestStem = 200;

// The settings, in the words a user reads and edits.
constexpr char kPrinterKey[] = "printer";
constexpr char kPassesKey[] = "passes";
constexpr char kFlipKey[] = "flip on";
constexpr char kBacksKey[] = "turn the backs";
constexpr char kStackKey[] = "stack back";
constexpr char kFirstKey[] = "first pass backwards";
constexpr char kSecondKey[] = "second pass backwards";
constexpr char kRunKey[] = "sheets in a run";
constexpr char kBinKey[] = "output bin";
// Parse lowercases each key before matching it here, so these must stay lowercase. This order is
// also the order of the unknown-setting message and of the check for missing settings.
constexpr const char* kKeys[] = {kPrinterKey, kPassesKey, kFlipKey, kBacksKey, kStackKey,
                                 kFirstKey,   kSecondKey, kRunKey,  kBinKey};
// What a profile written before them lacks: the run's size and the output
// bin keep their defaults.
constexpr const char* kOptionalKeys[] = {kRunKey, kBinKey};

// Values are compared after Lower, so "Two" or "YES" are accepted, while Text always writes them
// in this lowercase form.
constexpr char kOnePass[] = "one";
constexpr char kTwoPasses[] = "two";
constexpr char kShortEdge[] = "short edge";
constexpr char kLongEdge[] = "long edge";
constexpr char kYes[] = "yes";
constexpr char kNo[] = "no";
// The order matters: Text puts no separator before kStackBacks[0], and Allowed puts " or " before
// kStackBacks[3].
constexpr StackBack kStackBacks[] = {StackBack::TurnedOver, StackBack::TurnedOverRound,
                                     StackBack::AsItCameOut, StackBack::TurnedRound};

// The run's size in a profile: a whole number of sheets in range.
std::optional<int> RunSheets(const std::string& text) {
  // Nine digits at most keeps the number below 1,000,000,000, which fits an int, so stoi cannot
  // overflow. Signs, spaces and decimals fail. "050" reads as 50.
  if (text.empty() || text.size() > 9 ||
      text.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  int sheets = std::stoi(text);
  if (sheets < kFewestRunSheets || sheets > kMostRunSheets) return std::nullopt;
  return sheets;
}

std::string Trimmed(const std::string& text) {
  // Trims spaces, tabs and the '\r' that a file with CRLF line ends leaves on each line: "  two
  // \r" gives "two".
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    // Only ASCII letters change; bytes of other encodings are left as they are.
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A piece of a damaged file as a message shows it: short, and with no
// bytes that a terminal would take for commands.
std::string Shown(const std::string& text) {
  constexpr size_t kLongest = 60;
  // The text is cut to 60 bytes before Printable, and "..." shows that it was cut.
  std::string shown = Printable(text.substr(0, kLongest));
  return text.size() > kLongest ? shown + "..." : shown;
}

// A name that the file format keeps as it is: one line, no spaces at its
// ends (which a reader trims).
bool KeepableName(const std::string& printer) {
  // A name with spaces at its ends would come back trimmed from Parse. A control byte such as '\n'
  // would end the line early, so the file would no longer hold the same name.
  if (printer.empty() || Trimmed(printer) != printer) return false;
  return std::none_of(printer.begin(), printer.end(),
                      [](char c) { return static_cast<unsigned char>(c) < 0x20 || c == 0x7f; });
}

// The stem of the file name: letters, digits, '-' and '_' as they are,
// everything else as %XX, so that no name can reach another folder, hide
// the file or be two names at once; a name too long for a file ends in a
// hash of the whole of it.
std::string FileStem(const std::string& printer) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string stem;
  for (char c : printer) {
    auto byte = static_cast<unsigned char>(c);
    bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                 c == '-' || c == '_';
    if (plain) {
      stem += c;
    } else {
      // Every other byte becomes %XX: ' ' gives "%20" and '/' gives "%2F". '%' itself gives "%25",
      // so two different names never share an unshortened stem, and a stem never holds '.' or '/'.
      stem += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  // Up to 200 bytes the stem stays whole. A longer stem keeps its first 183 bytes plus "~" and 16
  // hex digits of a hash of the full name, which again makes 200.
  if (stem.size() <= kLongestStem) return stem;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : printer) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  std::string tail = "~";
  // The 64-bit hash is written from its top 4 bits down, one hex digit per 4 bits.
  for (int shift = 60; shift >= 0; shift -= 4) tail += kHex[(hash >> shift) & 15];
  return stem.substr(0, kLongestStem - tail.size()) + tail;
}

std::string Text(const PrinterProfile& profile) {
  std::ostringstream text;
  // Every explanatory line starts with '#' and every blank line is skipped, so Parse sees only the
  // setting lines. It reads them in any order.
  text << "# Written by booklet trial --printer " << ShellWord(profile.printer)
       << "; run it again to make this file anew.\n"
       << "# How this printer prints a booklet that reads 1, 2, 3, ... Each line is\n"
       << "# \"setting = value\"; a line that starts with # is a comment.\n"
       << kPrinterKey << " = " << profile.printer << "\n"
       << "# one (both sides in one pass) or two (one side at a time, in two passes)\n"
       << kPassesKey << " = " << (profile.twoPasses ? kTwoPasses : kOnePass) << "\n"
       << "\n# In one pass: the edge the sheet flips on (short edge or long edge), and\n"
       << "# whether every back side is turned half a turn (yes or no), for a printer\n"
       << "# that flips on the long edge only.\n"
       << kFlipKey << " = " << (profile.flip == FlipEdge::Short ? kShortEdge : kLongEdge) << "\n"
       << kBacksKey << " = " << (profile.otherEdge ? kYes : kNo) << "\n"
       << "\n# In two passes: how the printed stack goes back into the tray, compared with\n"
       << "# how it came out (";
  // Lists all four StackBackWords joined by "; ", so the file shows every value that stack back
  // takes.
  for (StackBack back : kStackBacks) {
    text << (back == kStackBacks[0] ? "" : "; ") << StackBackWords(back);
  }
  // An empty output bin is written as "output bin =" with nothing after it. Parse trims that to an
  // empty value, which Apply accepts, so the empty bin comes back the same.
  text << "),\n# and whether each pass hands out its sides backwards (yes or no).\n"
       << kStackKey << " = " << StackBackWords(profile.stackBack) << "\n"
       << kFirstKey << " = " << (profile.backwardsFirst ? kYes : kNo) << "\n"
       << kSecondKey << " = " << (profile.backwardsSecond ? kYes : kNo) << "\n"
       << "\n# In two passes, the most sheets of paper in one run (about what the tray\n"
       << "# holds, from " << kFewestRunSheets << " to " << kMostRunSheets
       << "): a print of more sheets goes in runs of whole\n"
       << "# booklets, each its first pass, the stack put back, and its second pass.\n"
       << kRunKey << " = " << profile.runSheets << "\n"
       << "\n# The output bin that every job asks for, as the printer names it (lpoptions\n"
       << "# -p PRINTER -l lists them), or nothing for the printer's own choice.\n"
       << kBinKey << " =" << (profile.outputBin.empty() ? "" : " " + profile.outputBin) << "\n";
  return text.str();
}

// Describes, for an error message, the values a setting takes. The three yes/no settings fall
// through to the last line. Parse reports a bad printer line with its own message and never calls
// this for it.
std::string Allowed(const std::string& key) {
  if (key == kPassesKey) return std::string(kOnePass) + " or " + kTwoPasses;
  if (key == kFlipKey) return std::string(kShortEdge) + " or " + kLongEdge;
  if (key == kRunKey) {
    return "a number of sheets from " + std::to_string(kFewestRunSheets) + " to " +
           std::to_string(kMostRunSheets);
  }
  if (key == kStackKey) {
    std::string allowed;
    for (StackBack back : kStackBacks) {
      // Joins the four stack-back wordings as "A, B, C or D".
      allowed += (allowed.empty()          ? ""
                  : back == kStackBacks[3] ? " or "
                                           : ", ") +
                 StackBackWords(back);
    }
    return allowed;
  }
  if (key == kBinKey) return "the name of one of the printer's output bins, or nothing";
  return std::string(kYes) + " or " + kNo;
}

// Sets the profile's field from the setting's value; false for a value that
// the setting does not take.
bool Apply(const std::string& key, const std::string& value, PrinterProfile* profile) {
  // Only `word` is lowercased for comparisons; the printer's name and the bin keep the case they
  // were written in.
  std::string word = Lower(value);
  auto yesNo = [&](bool* field) {
    if (word != kYes && word != kNo) return false;
    *field = word == kYes;
    return true;
  };
  if (key == kPrinterKey) {
    // The name is stored even when empty, but false then makes Parse throw "printer has no name".
    profile->printer = value;
    return !value.empty();
  }
  if (key == kPassesKey) {
    if (word != kOnePass && word != kTwoPasses) return false;
    profile->twoPasses = word == kTwoPasses;
    return true;
  }
  if (key == kFlipKey) {
    if (word != kShortEdge && word != kLongEdge) return false;
    profile->flip = word == kShortEdge ? FlipEdge::Short : FlipEdge::Long;
    return true;
  }
  if (key == kBacksKey) return yesNo(&profile->otherEdge);
  if (key == kRunKey) {
    std::optional<int> sheets = RunSheets(value);
    // On a bad value the field keeps its default, and the false result makes Parse throw.
    if (sheets) profile->runSheets = *sheets;
    return sheets.has_value();
  }
  if (key == kBinKey) {
    // A bin's name is a keyword of the printer's: one word.
    if (value.find_first_of(" \t") != std::string::npos) return false;
    profile->outputBin = value;
    return true;
  }
  if (key == kFirstKey) return yesNo(&profile->backwardsFirst);
  if (key == kSecondKey) return yesNo(&profile->backwardsSecond);
  // Only the stack back key reaches this loop, since every other key in kKeys has returned above.
  // The comparison is against the lowercase words, so any capitalisation matches.
  for (StackBack back : kStackBacks) {
    if (word == StackBackWords(back)) {
      profile->stackBack = back;
      return true;
    }
  }
  return false;
}

// Reads a profile's text. Throws CommandError naming the file and the line
// it does not understand.
PrinterProfile Parse(const std::string& file, std::istream& in) {
  PrinterProfile profile;
  // Records the line of each setting seen, both to name the first line in a duplicate message and
  // to find required settings that never appear.
  std::map<std::string, int> seen;  // setting, line
  std::string line;
  int number = 0;
  // Builds the error with the line number current at the time of the throw; callers throw what it
  // returns.
  auto fail = [&](const std::string& what) {
    return CommandError(file + ", line " + std::to_string(number) + ": " + what);
  };
  while (std::getline(in, line)) {
    ++number;
    std::string text = Trimmed(line);
    // Blank lines and comments are skipped but still counted, so the numbers in messages match the
    // file's own lines.
    if (text.empty() || text[0] == '#') continue;
    // The split is at the first '=', so a value may itself contain '='.
    size_t equals = text.find('=');
    if (equals == std::string::npos) {
      throw fail("\"" + Shown(text) + "\" is not a \"setting = value\" line");
    }
    std::string key = Lower(Trimmed(text.substr(0, equals)));
    std::string value = Trimmed(text.substr(equals + 1));
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      std::string keys;
      for (const char* known : kKeys) keys += std::string(keys.empty() ? "" : ", ") + known;
      throw fail("\"" + Shown(key) + "\" is not a setting of a printer's profile (" + keys + ")");
    }
    // A setting given twice is refused even when both lines carry the same value.
    if (seen.count(key)) {
      throw fail(key + " is set twice (first on line " + std::to_string(seen[key]) + ")");
    }
    seen[key] = number;
    if (!Apply(key, value, &profile)) {
      if (key == kPrinterKey) throw fail("printer has no name");
      throw fail(key + " is \"" + Shown(value) + "\": it takes " + Allowed(key));
    }
  }
  // bad() means a read failed, unlike the plain end of the text that ends the loop.
  if (in.bad()) throw CommandError(file + ": cannot be read");
  ++number;
  for (const char* key : kKeys) {
    // The run's size and the output bin may be absent, and then keep the defaults of
    // PrinterProfile.
    bool optional = std::find(std::begin(kOptionalKeys), std::end(kOptionalKeys),
                              std::string(key)) != std::end(kOptionalKeys);
    if (!seen.count(key) && !optional)
      throw fail("the file ends without a line \"" + std::string(key) + " = ...\"");
  }
  return profile;
}

PrinterProfile ReadFile(const fs::path& path) {
  std::error_code code;
  // An error while getting the size is ignored here. Only a known size above 64 KiB is refused,
  // and then before anything is read.
  std::uintmax_t size = fs::file_size(path, code);
  if (!code && size > kLongestFile) {
    throw CommandError(path.string() + ": is not a printer's profile: it is " +
                       std::to_string(size) + " bytes long");
  }
  std::ifstream in(path, std::ios::binary);
  // errno comes from the failed open, so the message gives the system's reason.
  if (!in) throw CommandError(path.string() + ": cannot be read: " + std::strerror(errno));
  return Parse(path.string(), in);
}

}  // namespace

std::string ProfileText(const PrinterProfile& profile) { return Text(profile); }

PrinterProfile ParseProfile(const std::string& where, const std::string& text) {
  std::istringstream in(text);
  return Parse(where, in);
}

PrinterProfile DefaultProfile(const std::string& printer, bool printsBothSides) {
  PrinterProfile profile;
  profile.printer = printer;
  // Only the number of passes depends on the printer. All other fields keep PrinterProfile's
  // defaults: short edge, stack turned over, no pass backwards, 50 sheets, no bin.
  profile.twoPasses = !printsBothSides;
  return profile;
}

std::string ProfileFolder() {
  // A relative XDG_CONFIG_HOME is not to be used: it would move with the
  // folder the command runs in.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // Only a value starting with '/' is used; a relative or empty one falls through to HOME.
  if (config != nullptr && config[0] == '/') return (fs::path(config) / "booklet").string();
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    // When HOME is unset or empty, the home folder comes from the password database entry of the
    // current user.
    const passwd* user = ::getpwuid(::getuid());
    home = user != nullptr ? user->pw_dir : nullptr;
  }
  if (home == nullptr || home[0] == '\0') return "";
  return (fs::path(home) / ".config" / "booklet").string();
}

std::string StackBackWords(StackBack back) {
  switch (back) {
    case StackBack::TurnedOver:
      return "turned over on its short edge";
    case StackBack::TurnedOverRound:
      return "turned over on its short edge, then turned round";
    case StackBack::AsItCameOut:
      return "as it came out, not turned over";
    case StackBack::TurnedRound:
      return "as it came out, then turned round";
  }
  // Reached only for a value outside the four enumerators, and then gives no words.
  return "";
}

std::string ProfilePath(const std::string& printer) {
  // With an empty folder this would be a bare file name in the current folder, which is why
  // LoadProfile, ForgetProfile and SaveProfile check ProfileFolder first.
  return (fs::path(ProfileFolder()) / (FileStem(printer) + kSuffix)).string();
}

std::optional<PrinterProfile> LoadProfile(const std::string& printer) {
  // No folder: nothing was ever saved, and a bare file name would be looked
  // for in whatever folder the command runs in.
  if (ProfileFolder().empty()) return std::nullopt;
  fs::path path = ProfilePath(printer);
  std::error_code code;
  // A missing file means the printer has no profile. Any other error, such as a folder that cannot
  // be read, is thrown.
  if (!fs::exists(path, code)) {
    if (code && code != std::errc::no_such_file_or_directory) {
      throw CommandError(path.string() + ": cannot be read: " + code.message());
    }
    return std::nullopt;
  }
  PrinterProfile profile = ReadFile(path);
  // Refuses a file whose printer line names another printer, for example one that was copied or
  // renamed by hand. The comparison is exact and case-sensitive.
  if (profile.printer != printer) {
    throw CommandError(path.string() + ": is the profile of \"" + profile.printer +
                       "\", not of \"" + printer + "\"");
  }
  return profile;
}

AllProfiles LoadAllProfiles() {
  AllProfiles all;
  if (ProfileFolder().empty()) return all;
  std::error_code code;
  // A folder that does not exist means no profiles; any other error opening it is listed as
  // unreadable.
  fs::directory_iterator entries(ProfileFolder(), code);
  if (code) {
    if (code != std::errc::no_such_file_or_directory) {
      all.unreadable.push_back(ProfileFolder() + ": cannot be read: " + code.message());
    }
    return all;
  }
  for (const fs::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    // Skips hidden files and any file that does not end in ".profile".
    if (name[0] == '.' || entry.path().extension() != kSuffix) continue;
    // A file that cannot be read is told, and the others are still shown.
    try {
      PrinterProfile profile = ReadFile(entry.path());
      // A file must sit at the path that its own printer's name maps to, or it is listed as
      // unreadable rather than shown.
      if (entry.path() != fs::path(ProfilePath(profile.printer))) {
        throw CommandError(entry.path().string() + ": holds the profile of \"" + profile.printer +
                           "\", which belongs in " + ProfilePath(profile.printer));
      }
      all.profiles.push_back(profile);
    } catch (const CommandError& e) {
      all.unreadable.push_back(e.what());
    }
  }
  std::sort(all.profiles.begin(), all.profiles.end(),
            [](const PrinterProfile& a, const PrinterProfile& b) { return a.printer < b.printer; });
  std::sort(all.unreadable.begin(), all.unreadable.end());
  return all;
}

bool ForgetProfile(const std::string& printer) {
  if (ProfileFolder().empty()) return false;
  std::string path = ProfilePath(printer);
  std::error_code code;
  // remove returns false without an error when there was no file, so forgetting a printer without
  // a profile returns false.
  bool existed = fs::remove(path, code);
  if (code) throw CommandError(path + ": cannot be removed: " + code.message());
  return existed;
}

void SaveProfile(const PrinterProfile& profile) {
  // Checked before anything is written, so that Parse would read back the same name that is saved.
  if (!KeepableName(profile.printer)) {
    throw CommandError("a printer's profile cannot keep the name \"" + Printable(profile.printer) +
                       "\": it is empty, or holds a line break or spaces at its ends");
  }
  if (ProfileFolder().empty()) {
    throw CommandError(
        "no folder for the printers' profiles: neither XDG_CONFIG_HOME nor HOME is set");
  }
  fs::path path = ProfilePath(profile.printer);
  std::error_code code;
  // Nothing is done when the folder already exists; only a failure to make it throws.
  fs::create_directories(path.parent_path(), code);
  if (code) {
    throw CommandError(path.parent_path().string() + ": cannot be made: " + code.message());
  }
  WriteWholeFile(path.string(), Text(profile));
}

std::vector<std::string> DescribeProfile(const PrinterProfile& profile) {
  std::vector<std::string> lines;
  // A one-pass profile is described without its two-pass fields: stack, backwards passes and run
  // size.
  if (!profile.twoPasses) {
    lines.push_back(profile.printer + ": both sides in one pass, flipping on the " +
                    (profile.flip == FlipEdge::Short ? "short" : "long") + " edge.");
    if (profile.otherEdge) {
      lines.push_back(
          "Every back side is turned half a turn (--other-edge): the printer flips "
          "on the long edge only.");
    }
    if (!profile.outputBin.empty()) lines.push_back("Output bin: " + profile.outputBin + ".");
    return lines;
  }
  lines.push_back(profile.printer + ": one side at a time, in two passes.");
  lines.push_back("Between the passes, the printed stack goes back into the tray " +
                  StackBackWords(profile.stackBack) + ".");
  // The rows of the guide's table of which pass pairs backwards: a pass
  // that does hands out its sides the last sheet first.
  const char* backwards = profile.backwardsFirst && profile.backwardsSecond ? "in both passes"
                          : profile.backwardsFirst  ? "in the first pass only"
                          : profile.backwardsSecond ? "in the second pass only"
                                                    : "in neither pass";
  lines.push_back(std::string(kLastSheetFirst) + ": " + backwards + ".");
  lines.push_back("Runs of at most " + std::to_string(profile.runSheets) +
                  " sheets: each run's first pass, the stack put back, and its second pass.");
  if (!profile.outputBin.empty()) lines.push_back("Output bin: " + profile.outputBin + ".");
  return lines;
}
