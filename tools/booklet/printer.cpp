// `booklet printer`: the printers' profiles, shown in words or forgotten.
#include <algorithm>
#include <map>
#include <ostream>

#include "options.h"
#include "printer_profile.h"
#include "verb.h"

namespace {

constexpr char kPrinterHelp[] =
    "\n"
    "Shows how booklet print prints on the printer NAME, as its profile says,\n"
    "or on every printer that has a profile; with --forget, removes the profile\n"
    "of NAME, so that booklet print goes back to the printing guide's defaults.\n"
    "booklet trial --printer NAME makes a profile. The profiles are plain text\n"
    "files in $XDG_CONFIG_HOME/booklet/ (by default ~/.config/booklet/).\n"
    "\n"
    "  --forget       remove the profile of NAME\n"
    "  --help, -h     print this help\n"
    "\n"
    "Exit status: 0 done; 2 bad arguments, or a profile that cannot be read or\n"
    "removed.\n";

// Filled in by ReadOptions through the option table below.
struct PrinterRequest {
  bool forget = false;
};

Options<PrinterRequest> PrinterOptions() { return {Flag("--forget", &PrinterRequest::forget)}; }

// This list of option names is what kPrinterVerb hands out.
std::vector<OptionName> PrinterOptionNames() { return NamesOf(PrinterOptions()); }

// The profile in words: its first line names the printer, the others are
// indented below it.
void Show(const PrinterProfile& profile, std::ostream& out) {
  std::vector<std::string> lines = DescribeProfile(profile);
  // The first line is unindented and every later line gets two spaces.
  for (size_t i = 0; i < lines.size(); ++i) out << (i == 0 ? "" : "  ") << lines[i] << "\n";
}

// Prints each readable profile, then each error on `err`. The "no printer has a profile" note
// appears only when the folder gave neither profiles nor errors. Any error makes the exit status
// 2, even when some profiles were shown.
int ShowEvery(std::ostream& out, std::ostream& err) {
  std::vector<std::string> errors;
  std::vector<PrinterProfile> profiles = LoadAllProfiles(&errors);
  for (const PrinterProfile& profile : profiles) Show(profile, out);
  if (profiles.empty() && errors.empty()) {
    out << "no printer has a profile in " << ProfileFolder()
        << ": booklet print uses the printing guide's defaults; booklet trial --printer NAME "
           "makes one\n";
  }
  for (const std::string& error : errors) err << "booklet printer: " << error << "\n";
  return errors.empty() ? 0 : 2;
}

// Declared here so kPrinterVerb can name it before its definition below.
int RunPrinter(const std::vector<std::string>& args, Console& console);

}  // namespace

// Without this extern, a const object at namespace scope has internal linkage; the extern
// declaration gives kPrinterVerb external linkage.
extern const Verb kPrinterVerb;
const Verb kPrinterVerb = {
    "printer",
    "show or forget a printer's profile",
    "booklet printer [NAME] [--forget]",
    kPrinterHelp,
    PrinterOptionNames,
    RunPrinter,
};

namespace {

int RunPrinter(const std::vector<std::string>& args, Console& console) {
  std::ostream& out = console.out;
  std::ostream& err = console.err;
  PrinterRequest request;
  std::string error;
  std::vector<std::string> operands;
  if (!ReadOptions(args, PrinterOptions(), &request, &operands, &error)) {
    return BadArguments(kPrinterVerb, error, err);
  }
  // Only one printer can be named; the message quotes the second operand.
  if (operands.size() > 1) {
    return BadArguments(kPrinterVerb,
                        "name one printer, not " + std::to_string(operands.size()) + " ('" +
                            operands[1] + "' is one too many)",
                        err);
  }
  if (request.forget && operands.empty()) {
    return BadArguments(
        kPrinterVerb,
        "--forget needs the printer whose profile to remove: booklet printer NAME --forget", err);
  }
  if (operands.empty()) return ShowEvery(out, err);
  const std::string& printer = operands[0];
  // A missing file is not an error. ForgetProfile leaves `existed` false and the command still
  // exits 0.
  if (request.forget) {
    bool existed = false;
    if (!ForgetProfile(printer, &existed, &error)) {
      err << "booklet printer: " << error << "\n";
      return 2;
    }
    out << (existed ? "forgot the profile of " + printer + " (" + ProfilePath(printer) +
                          "): booklet print uses the printing guide's defaults there"
                    : printer + " has no profile: nothing to forget")
        << "\n";
    return 0;
  }
  std::optional<PrinterProfile> profile = LoadProfile(printer, &error);
  // An error is checked before the profile, because a file that exists but cannot be read or
  // belongs to another printer comes back as no profile plus an error. No profile with an empty
  // error simply means there is no file.
  if (!error.empty()) {
    err << "booklet printer: " << error << "\n";
    return 2;
  }
  if (!profile) {
    out << printer << " has no profile (" << ProfilePath(printer)
        << "): booklet print uses the printing guide's defaults there; booklet trial --printer "
        << printer << " makes one\n";
    return 0;
  }
  Show(*profile, out);
  return 0;
}

}  // namespace
