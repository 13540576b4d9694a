// `booklet print`: the booklet of a PDF score printed through CUPS, in one
// pass or two, as the printer's profile says.
#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "booklet_request.h"
#include "print_jobs.h"
#include "printer_profile.h"
#include "verb.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPrintHelp[] =
    "\n"
    "Makes the booklet of a PDF score and prints it through CUPS, as the\n"
    "printer's profile says (booklet trial --printer NAME makes it): in one\n"
    "pass on both sides of the paper, or in two passes on a printer that prints\n"
    "one side at a time, with the words on how to put the stack back and a\n"
    "wait for Enter between them. Each side of the booklet is printed one page\n"
    "to a side, at actual size (no scaling, whatever the printer's defaults), on\n"
    "paper of the booklet's sheet; copies are whole booklets. No file is written.\n"
    "\n"
    "  --printer NAME\n"
    "                 the CUPS printer; by default the default one (lpstat -d)\n"
    "  --copies N     whole booklets, from 1 to 999 (default 1)\n"
    "  --pass MODE    first or second: that pass alone, paired backwards as the\n"
    "                 profile says, for a user who stopped between the passes\n"
    "  --backwards    the sides in reverse order, beside what the profile says\n"
    "  --signature SHEETS\n"
    "                 the score as consecutive booklets of SHEETS sheets each\n"
    "  --paper SIZE   the sheet: a4, a3, letter, tabloid, or WIDTHxHEIGHT in mm;\n"
    "                 by default the size of the score's first page\n"
    "  --scale fit|1  each page scaled to fit its half (the default), or at its\n"
    "                 own size\n"
    "  --gutter MM    space between the two pages at the fold\n"
    "  --creep MM     how far the innermost sheet's pages move toward the fold\n"
    "  --other-edge   every back side turned half a turn, beside what the\n"
    "                 profile says\n"
    "  --help, -h     print this help\n"
    "\n"
    "The booklet's options are those of booklet pdf (booklet pdf --help). Without\n"
    "a profile the printer gets the printing guide's defaults: both sides,\n"
    "flipping on the short edge, or two passes with the stack turned over on its\n"
    "short edge, and a line says that a trial makes it certain. The scheduler is\n"
    "the one that every CUPS program finds (CUPS_SERVER, the client\n"
    "configuration).\n"
    "\n"
    "Exit status: 0 printed; 2 bad arguments, a score that cannot be made into a\n"
    "booklet, a damaged profile, no CUPS scheduler or no such printer, a job\n"
    "refused, cancelled or aborted, or a stop between the two passes (then the\n"
    "second pass is not sent, and the message says how to send it later).\n";

// The most copies of one booklet: a typing slip, not a print run, beyond it.
inline constexpr WholeRange kCopies{"a number of booklets", 1, 999};

struct PrintRequest {
  BookletRequest booklet;
  std::string printer;  // empty: the default printer
  int copies = 1;
  std::optional<int16_t> pass;  // one pass alone
};

Options<PrintRequest> PrintOptions() {
  Options<PrintRequest> options = {
      Text("--printer", "a CUPS printer's name", &PrintRequest::printer),
      Whole("--copies", kCopies, &PrintRequest::copies),
      // The passes go out as the profile says; --pass sends one of them
      // alone, and a single pass is what the profile of a printer of both
      // sides says already.
      {"--pass", "first or second",
       [](const std::string& text, PrintRequest& r) {
         if (text == "first") r.pass = DuplexFirstPass;
         if (text == "second") r.pass = DuplexSecondPass;
         return text == "first" || text == "second";
       }},
  };
  for (Option<PrintRequest>& option :
       Lift(&PrintRequest::booklet, Lift(&BookletRequest::options, BookletOptionTable()))) {
    if (option.name != "--pass") options.push_back(std::move(option));
  }
  return options;
}

std::vector<OptionName> PrintOptionNames() { return NamesOf(PrintOptions()); }

// Returns the argument as the shell takes it back: quoted when it holds
// anything but letters, digits and a few marks.
std::string ShellWord(const std::string& arg) {
  bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string("-_./=:,+%@").find(c) != std::string::npos;
  });
  if (plain) return arg;
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns the command line that sends the second pass alone: the user's
// own (which had no --pass, or there would be no second pass to send), with
// the printer named and --pass second.
std::string SecondPassLater(const std::vector<std::string>& args, const std::string& printer) {
  std::string line = "booklet print";
  bool named = false;
  for (const std::string& arg : args) {
    named = named || arg == "--printer" || arg.rfind("--printer=", 0) == 0;
    line += " " + ShellWord(arg);
  }
  if (!named) line += " --printer " + ShellWord(printer);
  return line + " --pass second";
}

int RunPrint(const std::vector<std::string>& args, Console& console);

}  // namespace

extern const Verb kPrintVerb;
const Verb kPrintVerb = {
    "print",
    "print the booklet of a PDF score through CUPS",
    "booklet print SCORE.pdf [--printer NAME] [--copies N]\n"
    "                     [--pass first|second] [--backwards] [--signature SHEETS]\n"
    "                     [--paper SIZE] [--scale fit|1] [--gutter MM] [--creep MM]\n"
    "                     [--other-edge]",
    kPrintHelp,
    PrintOptionNames,
    RunPrint,
};

namespace {

// Sends the booklet as the printer's profile says. Returns the exit status.
int PrintBooklet(const PrintRequest& request, const std::vector<std::string>& args,
                 Console& console) {
  std::ostream& err = console.err;
  CupsConnection cups;
  CupsPrinter printer = cups.FindPrinter(request.printer);
  std::string error;
  std::optional<PrinterProfile> profile = LoadProfile(printer.name, &error);
  if (!error.empty()) {
    err << "booklet print: " << error << "\n";
    return 2;
  }
  const BookletOptions& booklet = request.booklet.options;
  PrintPlan plan = PlanPrint(profile, printer.name, printer.printsBothSides,
                             {request.pass, booklet.backwards, booklet.otherEdge});
  if (!plan.error.empty()) {
    err << "booklet print: " << plan.error << "\n";
    return 2;
  }
  std::vector<MadeJob> jobs = MakeJobs({request.booklet.score}, booklet, plan);
  for (const std::string& note : jobs.front().made.notes) err << "booklet print: " << note << "\n";
  if (booklet.sheetsEach == 0) err << ThickBookletNote(jobs.front().made.signatures[0].sheets);
  for (const std::string& line : plan.header) console.out << line << "\n";
  std::string title = fs::path(request.booklet.score).filename().string();
  if (SendJobs(cups, printer, plan, jobs, title, request.copies, console.in, console.out) ==
      Sent::StoppedBetweenPasses) {
    err << "booklet print: stopped before the second pass, which is not sent; to print it\n"
           "later, put the stack back as above and type\n  "
        << SecondPassLater(args, printer.name) << "\n";
    return 2;
  }
  return 0;
}

int RunPrint(const std::vector<std::string>& args, Console& console) {
  PrintRequest request;
  std::string error;
  if (!ReadBookletArguments(args, PrintOptions(), &request, &error)) {
    return BadArguments(kPrintVerb, error, console.err);
  }
  try {
    return PrintBooklet(request, args, console);
  } catch (const CupsError& e) {
    console.err << "booklet print: " << e.what() << "\n";
  } catch (const PdfError& e) {
    console.err << "booklet print: " << e.what() << "\n";
  }
  return 2;
}

}  // namespace
