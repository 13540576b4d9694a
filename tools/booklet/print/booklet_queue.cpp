/*
 * Describes a booklet queue and reads it back: its device URI in both directions, the PPD that
 * QueuePpd writes, what ReadQueuePpd recovers from such a PPD, and a job's options turned into
 * BookletOptions. A single table of options, Options(), drives both ends. QueuePpd writes each
 * entry as a PickOne menu whose first choice is the default. JobBookletOptions runs each entry's
 * apply on the value a job or the queue's defaults give. ReadQueuePpd stores those defaults under
 * the option's keyword (BookletSheet, not DefaultBookletSheet), which is the key JobBookletOptions
 * looks up.
 */
#include "print/booklet_queue.h"

#include <cups/cups.h>

#include <charconv>
#include <cmath>
#include <functional>
#include <sstream>
#include <vector>

#include "base/error.h"
#include "base/numbers.h"
#include "base/paper.h"
#include "base/words.h"
#include "pdf/sides.h"

namespace {

// The pages that a program may lay out for the queue, by their PPD names:
// the scores' usual sizes.
const char* const kPages[] = {"A4", "A5", "A3", "B5", "Letter", "Legal", "Tabloid"};

// One choice of a booklet option in the Print dialog: its keyword, and the
// words the dialog shows.
struct Choice {
  const char* keyword;
  const char* text;
};

// A booklet option of the queue's PPD: how the dialog shows it, and how a
// job's value of it (one of the choices, or any value that `lp -o` gives
// and `allowed` says) shapes the booklet.
struct QueueOption {
  const char* keyword;
  const char* text;
  std::vector<Choice> choices;  // the first is the default
  const char* allowed;          // what a value may be, for messages
  std::function<bool(const std::string& value, BookletOptions& options)> apply;
};

// A number as a value of the PPD gives it: "12", "2.5mm", or "Custom.2.5"
// as CUPS passes a custom value.
std::optional<double> Number(std::string text, double low, double high) {
  // Seven is the length of "Custom.", so "Custom.2.5" becomes "2.5".
  if (text.rfind("Custom.", 0) == 0) text.erase(0, 7);
  // The size test leaves a bare "mm" whole, so only a number followed by mm loses its suffix:
  // "2.5mm" becomes "2.5".
  if (text.size() > 2 && text.compare(text.size() - 2, 2, "mm") == 0) text.resize(text.size() - 2);
  return ParseDecimal(text, low, high);
}

// Shared by gutter and creep: apply writes millimetres converted to points into the member that
// field points at, so "5mm" stores 5 * kPointsPerMm. A value that does not parse leaves the field
// as it was and returns false.
QueueOption Width(const char* keyword, const char* text, std::vector<Choice> choices,
                  double BookletOptions::*field) {
  return {keyword, text, std::move(choices), "a width in mm from 0 to 1000, such as 5mm",
          [field](const std::string& value, BookletOptions& options) {
            std::optional<double> mm = Number(value, 0, kWidestMarginMm);
            if (mm) options.*field = *mm * kPointsPerMm;
            return mm.has_value();
          }};
}

const std::vector<QueueOption>& Options() {
  // Built once and kept. Its order sets the OrderDependency numbers in QueuePpd and the order in
  // which JobBookletOptions applies the options.
  static const std::vector<QueueOption> options = {
      {"BookletSheet",
       "Booklet sheet",
       {{"Page", "The page's size, turned landscape"},
        {"A4", "A4"},
        {"A3", "A3"},
        {"Letter", "US Letter"},
        {"Tabloid", "Tabloid"}},
       "Page, or a paper name that CUPS knows, such as A4, or WIDTHxHEIGHT in mm",
       [](const std::string& value, BookletOptions& booklet) {
         // Page empties paper instead of naming a size, which the choice's text describes as the
         // page's size turned landscape.
         if (value == "Page") {
           booklet.paper.reset();
           return true;
         }
         // A name that NamedPaper does not know yields no paper, so apply returns false and the
         // job is refused.
         booklet.paper = NamedPaper(value);
         return booklet.paper.has_value();
       }},
      {"BookletSignature",
       "Signatures",
       {{"None", "One booklet"},
        {"1", "1 sheet each"},
        {"2", "2 sheets each"},
        {"3", "3 sheets each"},
        {"4", "4 sheets each"},
        {"5", "5 sheets each"},
        {"6", "6 sheets each"},
        {"8", "8 sheets each"},
        {"10", "10 sheets each"},
        {"12", "12 sheets each"},
        {"16", "16 sheets each"},
        {"20", "20 sheets each"}},
       "None, or a number of sheets from 1 to 8191",
       [](const std::string& value, BookletOptions& booklet) {
         if (value == "None") {
           // Zero stands for one booklet of the whole score, not signatures of zero sheets.
           booklet.sheetsEach = 0;
           return true;
         }
         // Each folded sheet carries four pages, so the most sheets in a signature is a quarter of
         // the most pages.
         std::optional<double> sheets = Number(value, 1, kMostPagesInABooklet / 4);
         // Whole numbers only: "2.5" parses but is rejected here.
         if (!sheets || *sheets != std::floor(*sheets)) return false;
         booklet.sheetsEach = static_cast<int>(*sheets);
         return true;
       }},
      Width("BookletGutter", "Gutter",
            {{"0mm", "None"},
             {"2mm", "2 mm"},
             {"4mm", "4 mm"},
             {"6mm", "6 mm"},
             {"8mm", "8 mm"},
             {"10mm", "10 mm"},
             {"15mm", "15 mm"},
             {"20mm", "20 mm"}},
            &BookletOptions::gutter),
      Width("BookletCreep", "Creep",
            {{"0mm", "None"},
             {"0.5mm", "0.5 mm"},
             {"1mm", "1 mm"},
             {"1.5mm", "1.5 mm"},
             {"2mm", "2 mm"},
             {"3mm", "3 mm"},
             {"4mm", "4 mm"}},
            &BookletOptions::creep),
  };
  return options;
}

// A size in points as a PPD writes it.
std::string Points(double points) {
  std::ostringstream text;
  // Rounds to two decimals, so 595.2756 is written as 595.28.
  text << std::round(points * 100) / 100;
  return text.str();
}

// Writes the PageSize, PageRegion, ImageableArea and PaperDimension entries, each listing every
// page of kPages with the same dimensions and naming pageSize as its default.
void PageSizes(const std::string& pageSize, std::ostringstream& ppd) {
  struct Page {
    const char* name;
    std::string width;
    std::string height;
  };
  std::vector<Page> pages;
  for (const char* name : kPages) {
    // Dereferenced without a check, so NamedPaper must know every name in kPages.
    Paper paper = *NamedPaper(name);
    pages.push_back({name, Points(paper.size.width), Points(paper.size.height)});
  }
  ppd << "*OpenUI *PageSize/Page Size: PickOne\n"
      << "*OrderDependency: 10 AnySetup *PageSize\n"
      << "*DefaultPageSize: " << pageSize << "\n";
  for (const Page& p : pages) {
    ppd << "*PageSize " << p.name << "/" << p.name << ": \"<</PageSize[" << p.width << " "
        << p.height << "]>>setpagedevice\"\n";
  }
  ppd << "*CloseUI: *PageSize\n"
      << "*OpenUI *PageRegion: PickOne\n"
      << "*OrderDependency: 10 AnySetup *PageRegion\n"
      << "*DefaultPageRegion: " << pageSize << "\n";
  for (const Page& p : pages) {
    ppd << "*PageRegion " << p.name << "/" << p.name << ": \"<</PageSize[" << p.width << " "
        << p.height << "]>>setpagedevice\"\n";
  }
  ppd << "*CloseUI: *PageRegion\n";
  // The whole page is printable: the booklet places the pages itself.
  ppd << "*DefaultImageableArea: " << pageSize << "\n";
  for (const Page& p : pages) {
    ppd << "*ImageableArea " << p.name << "/" << p.name << ": \"0 0 " << p.width << " " << p.height
        << "\"\n";
  }
  ppd << "*DefaultPaperDimension: " << pageSize << "\n";
  for (const Page& p : pages) {
    ppd << "*PaperDimension " << p.name << "/" << p.name << ": \"" << p.width << " " << p.height
        << "\"\n";
  }
}

// Removes one pair of enclosing double quotes; a value that is a single quote mark has size 1 and
// is returned as it is.
std::string Unquoted(const std::string& value) {
  if (value.size() >= 2 && value.front() == '"' && value.back() == '"') {
    return value.substr(1, value.size() - 2);
  }
  return value;
}

// The characters that stand in a device URI's path as they are.
bool PlainInUri(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.' || c == '~';
}

// Decodes %XX escapes. Returns nothing when fewer than two characters follow a '%' or when they
// are not both hex digits.
std::optional<std::string> PercentDecoded(const std::string& text) {
  std::string decoded;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      decoded += text[i];
      continue;
    }
    unsigned value = 0;
    if (i + 2 >= text.size()) return std::nullopt;
    auto [ptr, ec] = std::from_chars(text.data() + i + 1, text.data() + i + 3, value, 16);
    // The end-pointer check rejects a half-hex escape: in "%4g", from_chars stops after the 4.
    if (ec != std::errc() || ptr != text.data() + i + 3) return std::nullopt;
    decoded += static_cast<char>(value);
    i += 2;
  }
  return decoded;
}

}  // namespace

std::string DefaultQueueName(const std::string& printer) { return printer + "-booklet"; }

// Every byte that PlainInUri rejects becomes %XX in upper-case hex, so "My Printer" gives
// "booklet:/My%20Printer".
std::string BookletDeviceUri(const std::string& printer) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string uri = std::string(kBookletScheme) + ":/";
  for (char c : printer) {
    auto byte = static_cast<unsigned char>(c);
    if (PlainInUri(c)) {
      uri += c;
    } else {
      // The high nibble, then the low nibble of the unsigned byte, so bytes above 127 encode
      // correctly as well.
      uri += {'%', kHex[byte >> 4], kHex[byte & 15]};
    }
  }
  return uri;
}

std::optional<BookletTarget> TargetOfDeviceUri(const std::string& uri) {
  std::string prefix = std::string(kBookletScheme) + ":";
  if (uri.rfind(prefix, 0) != 0) return std::nullopt;
  std::string rest = uri.substr(prefix.size());
  BookletTarget target;
  // The server runs up to the next slash. rest keeps that slash so the printer part is checked the
  // same way in both forms.
  if (rest.rfind("//", 0) == 0) {
    size_t slash = rest.find('/', 2);
    target.server = rest.substr(2, slash == std::string::npos ? std::string::npos : slash - 2);
    rest = slash == std::string::npos ? "" : rest.substr(slash);
  }
  // A slash must be followed by at least one character. The decoded name must be non-empty and
  // hold no '/', so an escaped %2F is refused as well.
  std::optional<std::string> printer =
      rest.size() > 1 && rest[0] == '/' ? PercentDecoded(rest.substr(1)) : std::nullopt;
  if (!printer || printer->empty() || printer->find('/') != std::string::npos) {
    throw CommandError("the device URI " + Printable(uri) + " names no printer: it is " +
                       kBookletScheme + ":/PRINTER (booklet queue add PRINTER makes it)");
  }
  target.printer = *printer;
  return target;
}

// An empty media never matches, and a PWG name that no page in kPages has falls back to A4.
std::string QueuePageSize(const std::string& media) {
  for (const char* name : kPages) {
    if (!media.empty() && NamedPaper(name)->media == media) return name;
  }
  return "A4";
}

std::string QueuePpd(const QueueSetup& setup) {
  const std::string& printer = setup.profile.printer;
  std::ostringstream ppd;
  ppd << "*PPD-Adobe: \"4.3\"\n"
      << "*% The booklet queue of " << Printable(printer)
      << ", made by booklet queue add: the booklet\n"
      << "*% backend makes the booklet of every job and sends it there.\n"
      << "*FormatVersion: \"4.3\"\n"
      << "*FileVersion: \"1.0\"\n"
      << "*LanguageVersion: English\n"
      << "*LanguageEncoding: ISOLatin1\n"
      << "*PCFileName: \"BOOKLET.PPD\"\n"
      << "*Manufacturer: \"Booklet\"\n"
      << "*Product: \"(Booklet printer)\"\n"
      << "*ModelName: \"Booklet printer\"\n"
      << "*ShortNickName: \"Booklet printer\"\n"
      << "*NickName: \"Booklet printer\"\n"
      << "*PSVersion: \"(3010.000) 0\"\n"
      << "*LanguageLevel: \"3\"\n"
      << "*ColorDevice: True\n"
      << "*DefaultColorSpace: RGB\n"
      << "*FileSystem: False\n"
      << "*Throughput: \"1\"\n"
      << "*LandscapeOrientation: Plus90\n"
      << "*TTRasterizer: Type42\n"
      << "*% Every document reaches the backend as a PDF: CUPS's filters turn\n"
      << "*% PostScript, text and images into one, and apply the job's page ranges.\n"
      << "*cupsFilter: \"application/vnd.cups-pdf 0 -\"\n"
      << "*% Copies are made by the real printer, each a whole booklet.\n"
      << "*cupsManualCopies: False\n";
  // Page sizes use order 10 and Collate uses 20, so the booklet's options, numbered from 30 below,
  // come after both.
  PageSizes(setup.pageSize, ppd);
  ppd << "*OpenUI *Collate/Collate Copies: Boolean\n"
      << "*OrderDependency: 20 AnySetup *Collate\n"
      << "*DefaultCollate: True\n"
      << "*Collate True/On: \"\"\n"
      << "*Collate False/Off: \"\"\n"
      << "*CloseUI: *Collate\n"
      << "*OpenGroup: Booklet/Booklet\n";
  int order = 30;
  for (const QueueOption& option : Options()) {
    ppd << "*OpenUI *" << option.keyword << "/" << option.text << ": PickOne\n"
        << "*OrderDependency: " << order++ << " AnySetup *" << option.keyword << "\n"
        << "*Default" << option.keyword << ": " << option.choices[0].keyword << "\n";
    for (const Choice& choice : option.choices) {
      ppd << "*" << option.keyword << " " << choice.keyword << "/" << choice.text << ": \"\"\n";
    }
    ppd << "*CloseUI: *" << option.keyword << "\n";
  }
  ppd << "*CloseGroup: Booklet\n"
      << "*% How " << Printable(printer) << " prints a booklet: "
      << (setup.tried ? "its profile, as its trial found it."
                      : "the printing guide's defaults, before any trial.")
      << "\n"
      << "*BookletTried: " << (setup.tried ? "True" : "False") << "\n";
  // The profile is embedded one line per *BookletProfile entry, with empty lines and '#' lines
  // left out. ReadQueuePpd joins the entries back with newlines.
  std::istringstream lines(ProfileText(setup.profile));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty() && line[0] != '#') ppd << "*BookletProfile: \"" << line << "\"\n";
  }
  return ppd.str();
}

QueueSettings ReadQueuePpd(const std::string& where, const std::string& ppd) {
  QueueSettings settings;
  std::string profile;
  std::istringstream lines(ppd);
  for (std::string line; std::getline(lines, line);) {
    // Strips a trailing CR so that a PPD saved with CRLF line ends parses the same.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    size_t colon = line.find(": ");
    // Only "*KEYWORD: VALUE" lines count. The keyword is the text between the '*' and the first ":
    // ".
    if (line.empty() || line[0] != '*' || colon == std::string::npos) continue;
    std::string keyword = line.substr(1, colon - 1);
    std::string value = line.substr(colon + 2);
    if (keyword == "BookletProfile") profile += Unquoted(value) + "\n";
    if (keyword == "BookletTried") settings.tried = value == "True";
    // substr(7) drops "Default", so "*DefaultBookletGutter: 4mm" is stored as
    // defaults["BookletGutter"] = "4mm".
    if (keyword.rfind("DefaultBooklet", 0) == 0) settings.defaults[keyword.substr(7)] = value;
  }
  // A PPD without profile lines was not written by QueuePpd, and the backend cannot place the
  // sheets without the profile.
  if (profile.empty()) {
    throw CommandError(where +
                       ": is not the PPD of a booklet queue: it carries no printer's "
                       "profile (booklet queue add PRINTER makes the queue anew)");
  }
  settings.profile = ParseProfile(where, profile);
  return settings;
}

BookletOptions JobBookletOptions(const QueueSettings& settings, const std::string& options) {
  cups_option_t* parsed = nullptr;
  int count = cupsParseOptions(options.c_str(), 0, &parsed);
  BookletOptions booklet;
  for (const QueueOption& option : Options()) {
    const char* given = cupsGetOption(option.keyword, count, parsed);
    auto fallback = settings.defaults.find(option.keyword);
    // The job's own value wins, then the queue's stored default, then the table's first choice.
    // Options that are not in the table are never looked at.
    std::string value = given != nullptr                      ? given
                        : fallback != settings.defaults.end() ? fallback->second
                                                              : option.choices[0].keyword;
    if (!option.apply(value, booklet)) {
      // The parsed options are freed before throwing, because the throw skips the free at the end.
      // For example, "BookletGutter=abc" fails with "BookletGutter takes a width in mm ..., not
      // 'abc'".
      cupsFreeOptions(count, parsed);
      throw CommandError(std::string(option.keyword) + " takes " + option.allowed + ", not '" +
                         Printable(value) + "'");
    }
  }
  cupsFreeOptions(count, parsed);
  return booklet;
}
