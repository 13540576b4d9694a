#include "printer_profile.h"

#include <fcntl.h>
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
#include <random>
#include <sstream>

namespace fs = std::filesystem;

namespace {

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
constexpr const char* kKeys[] = {kPrinterKey, kPassesKey, kFlipKey,  kBacksKey,
                                 kStackKey,   kFirstKey,  kSecondKey};

constexpr char kOnePass[] = "one";
constexpr char kTwoPasses[] = "two";
constexpr char kShortEdge[] = "short edge";
constexpr char kLongEdge[] = "long edge";
constexpr char kYes[] = "yes";
constexpr char kNo[] = "no";
constexpr StackBack kStackBacks[] = {StackBack::TurnedOver, StackBack::TurnedOverRound,
                                     StackBack::AsItCameOut, StackBack::TurnedRound};

std::string Trimmed(const std::string& text) {
  size_t first = text.find_first_not_of(" \t\r");
  if (first == std::string::npos) return "";
  return text.substr(first, text.find_last_not_of(" \t\r") - first + 1);
}

std::string Lower(std::string text) {
  for (char& c : text) {
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  }
  return text;
}

// A piece of a damaged file as a message shows it: short, and with no
// bytes that a terminal would take for commands.
std::string Shown(const std::string& text) {
  constexpr size_t kLongest = 60;
  std::string shown;
  for (char c : text.substr(0, kLongest)) {
    shown += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
  }
  return text.size() > kLongest ? shown + "..." : shown;
}

// A name that the file format keeps as it is: one line, no spaces at its
// ends (which a reader trims).
bool KeepableName(const std::string& printer) {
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
      stem += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  if (stem.size() <= kLongestStem) return stem;
  std::uint64_t hash = 14695981039346656037ull;  // FNV-1a
  for (char c : printer) hash = (hash ^ static_cast<unsigned char>(c)) * 1099511628211ull;
  std::string tail = "~";
  for (int shift = 60; shift >= 0; shift -= 4) tail += kHex[(hash >> shift) & 15];
  return stem.substr(0, kLongestStem - tail.size()) + tail;
}

// The printer's name as the first comment line quotes it in a command that
// a shell takes as it is.
std::string Quoted(const std::string& printer) {
  std::string quoted = "'";
  for (char c : printer) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Text(const PrinterProfile& profile) {
  std::ostringstream text;
  text << "# Written by booklet trial --printer " << Quoted(profile.printer)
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
  for (StackBack back : kStackBacks) {
    text << (back == kStackBacks[0] ? "" : "; ") << StackBackWords(back);
  }
  text << "),\n# and whether each pass hands out its sides backwards (yes or no).\n"
       << kStackKey << " = " << StackBackWords(profile.stackBack) << "\n"
       << kFirstKey << " = " << (profile.backwardsFirst ? kYes : kNo) << "\n"
       << kSecondKey << " = " << (profile.backwardsSecond ? kYes : kNo) << "\n";
  return text.str();
}

std::string Allowed(const std::string& key) {
  if (key == kPassesKey) return std::string(kOnePass) + " or " + kTwoPasses;
  if (key == kFlipKey) return std::string(kShortEdge) + " or " + kLongEdge;
  if (key == kStackKey) {
    std::string allowed;
    for (StackBack back : kStackBacks) {
      allowed += (allowed.empty()          ? ""
                  : back == kStackBacks[3] ? " or "
                                           : ", ") +
                 StackBackWords(back);
    }
    return allowed;
  }
  return std::string(kYes) + " or " + kNo;
}

// Sets the profile's field from the setting's value; false for a value that
// the setting does not take.
bool Apply(const std::string& key, const std::string& value, PrinterProfile* profile) {
  std::string word = Lower(value);
  auto yesNo = [&](bool* field) {
    if (word != kYes && word != kNo) return false;
    *field = word == kYes;
    return true;
  };
  if (key == kPrinterKey) {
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
  if (key == kFirstKey) return yesNo(&profile->backwardsFirst);
  if (key == kSecondKey) return yesNo(&profile->backwardsSecond);
  for (StackBack back : kStackBacks) {
    if (word == StackBackWords(back)) {
      profile->stackBack = back;
      return true;
    }
  }
  return false;
}

// Reads a profile's text; on a line it does not understand, returns nothing
// with an error naming the file and the line.
std::optional<PrinterProfile> Parse(const std::string& file, std::istream& in, std::string* error) {
  PrinterProfile profile;
  std::map<std::string, int> seen;  // setting, line
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    *error = file + ", line " + std::to_string(number) + ": " + what;
    return std::nullopt;
  };
  while (std::getline(in, line)) {
    ++number;
    std::string text = Trimmed(line);
    if (text.empty() || text[0] == '#') continue;
    size_t equals = text.find('=');
    if (equals == std::string::npos) {
      return fail("\"" + Shown(text) + "\" is not a \"setting = value\" line");
    }
    std::string key = Lower(Trimmed(text.substr(0, equals)));
    std::string value = Trimmed(text.substr(equals + 1));
    if (std::find(std::begin(kKeys), std::end(kKeys), key) == std::end(kKeys)) {
      std::string keys;
      for (const char* known : kKeys) keys += std::string(keys.empty() ? "" : ", ") + known;
      return fail("\"" + Shown(key) + "\" is not a setting of a printer's profile (" + keys + ")");
    }
    if (seen.count(key)) {
      return fail(key + " is set twice (first on line " + std::to_string(seen[key]) + ")");
    }
    seen[key] = number;
    if (!Apply(key, value, &profile)) {
      if (key == kPrinterKey) return fail("printer has no name");
      return fail(key + " is \"" + Shown(value) + "\": it takes " + Allowed(key));
    }
  }
  if (in.bad()) {
    *error = file + ": cannot be read";
    return std::nullopt;
  }
  ++number;
  for (const char* key : kKeys) {
    if (!seen.count(key))
      return fail("the file ends without a line \"" + std::string(key) + " = ...\"");
  }
  return profile;
}

std::optional<PrinterProfile> ReadFile(const fs::path& path, std::string* error) {
  std::error_code code;
  std::uintmax_t size = fs::file_size(path, code);
  if (!code && size > kLongestFile) {
    *error = path.string() + ": is not a printer's profile: it is " + std::to_string(size) +
             " bytes long";
    return std::nullopt;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path.string() + ": cannot be read: " + std::strerror(errno);
    return std::nullopt;
  }
  return Parse(path.string(), in, error);
}

// Writes all of `text` to the descriptor, through interrupted writes.
bool WriteAll(int fd, const std::string& text) {
  errno = 0;
  size_t done = 0;
  while (done < text.size()) {
    ssize_t wrote = ::write(fd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return false;
    done += static_cast<size_t>(wrote);
  }
  return true;
}

// Opens a temporary file of its own beside `path`, named after it and
// starting with a dot, so that no reader takes it for a profile.
int OpenTemporary(const fs::path& path, fs::path* temporary) {
  std::random_device random;
  for (int attempt = 0; attempt < 16; ++attempt) {
    *temporary = path.parent_path() / ("." + path.filename().string() + "." +
                                       std::to_string(::getpid()) + "-" + std::to_string(random()));
    int fd = ::open(temporary->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd >= 0 || errno != EEXIST) return fd;
  }
  return -1;
}

// Makes a rename in the folder last through a power cut; a folder that
// cannot be synced does not undo the rename, so nothing is reported.
void SyncFolder(const fs::path& folder) {
  int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

PrinterProfile DefaultProfile(const std::string& printer, bool printsBothSides) {
  PrinterProfile profile;
  profile.printer = printer;
  profile.twoPasses = !printsBothSides;
  return profile;
}

std::string ProfileFolder() {
  // A relative XDG_CONFIG_HOME is not to be used: it would move with the
  // folder the command runs in.
  const char* config = std::getenv("XDG_CONFIG_HOME");
  if (config != nullptr && config[0] == '/') return (fs::path(config) / "booklet").string();
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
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
  return "";
}

std::string ProfilePath(const std::string& printer) {
  return (fs::path(ProfileFolder()) / (FileStem(printer) + kSuffix)).string();
}

std::optional<PrinterProfile> LoadProfile(const std::string& printer, std::string* error) {
  error->clear();
  // No folder: nothing was ever saved, and a bare file name would be looked
  // for in whatever folder the command runs in.
  if (ProfileFolder().empty()) return std::nullopt;
  fs::path path = ProfilePath(printer);
  std::error_code code;
  if (!fs::exists(path, code)) {
    if (code && code != std::errc::no_such_file_or_directory) {
      *error = path.string() + ": cannot be read: " + code.message();
    }
    return std::nullopt;
  }
  std::optional<PrinterProfile> profile = ReadFile(path, error);
  if (profile && profile->printer != printer) {
    *error = path.string() + ": is the profile of \"" + profile->printer + "\", not of \"" +
             printer + "\"";
    return std::nullopt;
  }
  return profile;
}

std::vector<PrinterProfile> LoadAllProfiles(std::vector<std::string>* errors) {
  std::vector<PrinterProfile> profiles;
  if (ProfileFolder().empty()) return profiles;
  std::error_code code;
  fs::directory_iterator entries(ProfileFolder(), code);
  if (code) {
    if (code != std::errc::no_such_file_or_directory) {
      errors->push_back(ProfileFolder() + ": cannot be read: " + code.message());
    }
    return profiles;
  }
  for (const fs::directory_entry& entry : entries) {
    std::string name = entry.path().filename().string();
    if (name[0] == '.' || entry.path().extension() != kSuffix) continue;
    std::string error;
    std::optional<PrinterProfile> profile = ReadFile(entry.path(), &error);
    if (profile && entry.path() != fs::path(ProfilePath(profile->printer))) {
      error = entry.path().string() + ": holds the profile of \"" + profile->printer +
              "\", which belongs in " + ProfilePath(profile->printer);
      profile.reset();
    }
    if (profile) {
      profiles.push_back(*profile);
    } else {
      errors->push_back(error);
    }
  }
  std::sort(profiles.begin(), profiles.end(),
            [](const PrinterProfile& a, const PrinterProfile& b) { return a.printer < b.printer; });
  std::sort(errors->begin(), errors->end());
  return profiles;
}

bool ForgetProfile(const std::string& printer, bool* existed, std::string* error) {
  *existed = false;
  if (ProfileFolder().empty()) return true;
  std::string path = ProfilePath(printer);
  std::error_code code;
  *existed = fs::remove(path, code);
  if (code) {
    *error = path + ": cannot be removed: " + code.message();
    return false;
  }
  return true;
}

bool SaveProfile(const PrinterProfile& profile, std::string* error) {
  if (!KeepableName(profile.printer)) {
    *error = "a printer's profile cannot keep the name \"" + profile.printer +
             "\": it is empty, or holds a line break or spaces at its ends";
    return false;
  }
  if (ProfileFolder().empty()) {
    *error = "no folder for the printers' profiles: neither XDG_CONFIG_HOME nor HOME is set";
    return false;
  }
  fs::path path = ProfilePath(profile.printer);
  std::error_code code;
  fs::create_directories(path.parent_path(), code);
  if (code) {
    *error = path.parent_path().string() + ": cannot be made: " + code.message();
    return false;
  }
  fs::path temporary;
  int fd = OpenTemporary(path, &temporary);
  if (fd < 0) {
    *error = path.string() + ": cannot be written: " + std::strerror(errno);
    return false;
  }
  int failure = 0;
  if (!WriteAll(fd, Text(profile)) || ::fsync(fd) != 0) failure = errno != 0 ? errno : EIO;
  if (::close(fd) != 0 && failure == 0) failure = errno;
  if (failure == 0 && ::rename(temporary.c_str(), path.c_str()) != 0) failure = errno;
  if (failure == 0) {
    SyncFolder(path.parent_path());
    return true;
  }
  ::unlink(temporary.c_str());
  *error = path.string() + ": cannot be written: " + std::strerror(failure);
  return false;
}

std::vector<std::string> DescribeProfile(const PrinterProfile& profile) {
  std::vector<std::string> lines;
  if (!profile.twoPasses) {
    lines.push_back(profile.printer + ": both sides in one pass, flipping on the " +
                    (profile.flip == FlipEdge::Short ? "short" : "long") + " edge.");
    if (profile.otherEdge) {
      lines.push_back(
          "Every back side is turned half a turn (--other-edge): the printer flips "
          "on the long edge only.");
    }
    return lines;
  }
  lines.push_back(profile.printer + ": one side at a time, in two passes.");
  lines.push_back("Between the passes, the printed stack goes back into the tray " +
                  StackBackWords(profile.stackBack) + ".");
  // The printing guide's words for pairing backwards, as its table says them.
  const char* backwards = profile.backwardsFirst && profile.backwardsSecond ? "in both passes"
                          : profile.backwardsFirst  ? "in the first pass only"
                          : profile.backwardsSecond ? "in the second pass only"
                                                    : "in neither pass";
  lines.push_back(std::string("Pair backwards: ") + backwards + ".");
  return lines;
}
