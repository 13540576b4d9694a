// `booklet printer`: the printers' profiles, shown in words or forgotten.
#include <algorithm>
#include <map>
#include <ostream>

#include "base/error.h"
#include "base/words.h"
#include "command/options.h"
#include "command/verb.h"
#include "print/cups_print.h"
#include "print/printer_profile.h"

namespace {

// The help printed for --help. The exit statuses it lists must match what RunPrinter returns and
// throws: every failure path below either returns kExitFailed or throws a CommandError.
constexpr char kPrinterHelp[] =
    "\n"
    "Shows how booklet print prints on the printer NAME, as its profile says,\n"
    "or on every printer that has a profile; with --forget, removes the profile\n"
    "of NAME, so that booklet print goes back to the printing guide's defaults.\n"
    "booklet trial --printer NAME makes a profile. The profiles are plain text\n"
    "files in $XDG_CONFIG_HOME/booklet/ (by default ~/.config/booklet/). For NAME,\n"
    "it asks CUPS whether it has that printer, and names those it has when not.\n"
    "\n"
    "  --forget       remove the profile of NAME\n"
    "  --help, -h     print this help\n"
    "\n"
    "Exit status: 0 done; 2 bad arguments, a profile that cannot be read or\n"
    "removed, or a printer that CUPS does not have and that has no profile.\n";

// The parsed options. forget stays false unless --forget appears among the arguments.
struct PrinterRequest {
  bool forget = false;
};

Options<PrinterRequest> PrinterOptions() { return {Flag("--forget", &PrinterRequest::forget)}; }

// The names come from the same list that ReadOptions parses, so the names a verb reports and the
// options it accepts cannot drift apart.
std::vector<OptionName> PrinterOptionNames() { return NamesOf(PrinterOptions()); }

// The profile in words: its first line names the printer, the others are
// indented below it.
void Show(const PrinterProfile& profile, std::ostream& out) {
  std::vector<std::string> lines = DescribeProfile(profile);
  // Only the first line is flush left. For example, lines {"laser", "sheet A4", "creep 1mm"} print
  // "laser", then "  sheet A4", then "  creep 1mm". An empty description prints nothing.
  for (size_t i = 0; i < lines.size(); ++i) out << (i == 0 ? "" : "  ") << lines[i] << "\n";
}

int ShowEvery(std::ostream& out, std::ostream& err) {
  AllProfiles all = LoadAllProfiles();
  for (const PrinterProfile& profile : all.profiles) Show(profile, out);
  // The "no profile" note is printed only when nothing was found, readable or not. This keeps an
  // unreadable profile from being reported as absent.
  if (all.profiles.empty() && all.unreadable.empty()) {
    out << "no printer has a profile in " << ProfileFolder()
        << ": booklet print uses the printing guide's defaults; booklet trial --printer NAME "
           "makes one\n";
  }
  // Each profile that can be read is shown; the others are told here.
  for (const std::string& error : all.unreadable) err << "booklet printer: " << error << "\n";
  // The readable profiles have already been shown by now, so one bad file fails the exit status
  // without hiding the others.
  return all.unreadable.empty() ? kExitDone : kExitFailed;
}

// Declared ahead so that kPrinterVerb can name it before it is defined below.
int RunPrinter(const std::vector<std::string>& args, Console& console);

}  // namespace

// A namespace-scope const has internal linkage by default. The extern declaration gives
// kPrinterVerb external linkage so other files can refer to it.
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
  PrinterRequest request;
  std::vector<std::string> operands;
  ReadOptions(args, PrinterOptions(), &request, &operands);
  if (operands.size() > 1) {
    throw CommandError::BadArguments("name one printer, not " + std::to_string(operands.size()) +
                                     " ('" + operands[1] + "' is one too many)");
  }
  // Without this check, --forget with no NAME would fall through to ShowEvery and silently ignore
  // the flag.
  if (request.forget && operands.empty()) {
    throw CommandError::BadArguments(
        "--forget needs the printer whose profile to remove: booklet printer NAME --forget");
  }
  if (operands.empty()) return ShowEvery(out, console.err);
  const std::string& printer = operands[0];
  // Forgetting never asks CUPS, so the profile of a printer that CUPS no longer has can still be
  // removed.
  if (request.forget) {
    out << (ForgetProfile(printer)
                ? "forgot the profile of " + printer + " (" + ProfilePath(printer) +
                      "): booklet print uses the printing guide's defaults there"
                : printer + " has no profile: nothing to forget")
        << "\n";
    return kExitDone;
  }
  std::optional<PrinterProfile> profile = LoadProfile(printer);
  // Whether CUPS has the printer: a name typed wrong is no printer at all,
  // with or without a profile.
  std::optional<std::string> missing;
  // Only a CommandError from CUPS is caught. It becomes a warning and leaves missing empty, so the
  // command goes on as if the printer existed. Other exceptions propagate.
  try {
    CupsConnection cups;
    // missing holds CUPS's own list of printers, which the messages below quote.
    if (!cups.Knows(printer)) missing = cups.ThePrinters();
  } catch (const CommandError& e) {
    console.err << "booklet printer: cannot tell whether CUPS has a printer " << printer << ": "
                << e.what() << "\n";
  }
  // This fails only when both checks agree the name is wrong. A profile whose printer has vanished
  // is still shown, with the hint further down.
  if (missing && !profile) {
    throw CommandError("CUPS has no printer \"" + Printable(printer) +
                       "\", and it has no profile: " + *missing);
  }
  // Reached when CUPS knows the printer, or could not be asked, and no profile exists.
  if (!profile) {
    out << printer << " has no profile (" << ProfilePath(printer)
        << "): booklet print uses the printing guide's defaults there; booklet trial --printer "
        << printer << " makes one\n";
    return kExitDone;
  }
  Show(*profile, out);
  if (missing) {
    out << "CUPS has no printer " << printer << " now: " << *missing << "; booklet printer "
        << printer << " --forget removes this profile\n";
  }
  return kExitDone;
}

}  // namespace
