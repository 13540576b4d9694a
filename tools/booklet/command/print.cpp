// `booklet print`: the booklet of a PDF score printed through CUPS, in one
// pass or two, as the printer's profile says.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "base/error.h"
#include "base/words.h"
#include "command/booklet_request.h"
#include "command/verb.h"
#include "print/print_jobs.h"
#include "print/printer_profile.h"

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
    "                 profile says, for a user who stopped between the passes;\n"
    "                 single: every side in one job, on a printer of both sides\n"
    "                 whose trial found two passes\n"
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
  std::optional<Pass> pass;  // one pass alone
};

Options<PrintRequest> PrintOptions() {
  Options<PrintRequest> options = {
      Text("--printer", "a CUPS printer's name", &PrintRequest::printer),
      Whole("--copies", kCopies, &PrintRequest::copies),
      // The passes go out as the profile says. --pass first or second sends
      // one of two passes alone, for a user who stopped between them;
      // --pass single sends every side in one job to a printer of both
      // sides whose trial found two passes, for a user who wants to try
      // one (the plan warns that it may not fold right).
      PassOption(&PrintRequest::pass),
  };
  for (Option<PrintRequest>& option :
       Lift(&PrintRequest::booklet, Lift(&BookletRequest::options, BookletOptionTable()))) {
    if (option.name != "--pass") options.push_back(std::move(option));
  }
  return options;
}

std::vector<OptionName> PrintOptionNames() { return NamesOf(PrintOptions()); }

// Returns the command line that sends the second pass alone: the user's
// own (which had no --pass, or there would be no second pass to send), with
// the printer named and --pass second.
std::string SecondPassLater(const std::vector<std::string>& args, const std::string& printer) {
  std::vector<std::string> line = {"booklet", "print"};
  bool named = false;
  for (size_t i = 0; i < args.size() && args[i] != "--"; ++i) {
    named = named || args[i] == "--printer" || args[i].rfind("--printer=", 0) == 0;
  }
  // The options it adds go before a "--", which ends the options.
  auto end = std::find(args.begin(), args.end(), std::string("--"));
  line.insert(line.end(), args.begin(), end);
  if (!named) line.insert(line.end(), {"--printer", printer});
  line.insert(line.end(), {"--pass", "second"});
  line.insert(line.end(), end, args.end());
  std::string text;
  for (const std::string& word : line) text += (text.empty() ? "" : " ") + ShellWord(word);
  return text;
}

int RunPrint(const std::vector<std::string>& args, Console& console);

}  // namespace

extern const Verb kPrintVerb;
const Verb kPrintVerb = {
    "print",
    "print the booklet of a PDF score through CUPS",
    "booklet print SCORE.pdf [--printer NAME] [--copies N]\n"
    "                     [--pass single|first|second] [--backwards] [--signature SHEETS]\n"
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
  std::optional<PrinterProfile> profile = LoadProfile(printer.name);
  const BookletOptions& booklet = request.booklet.options;
  PrintPlan plan = PlanPrint(profile, printer.name, printer.printsBothSides,
                             {request.pass, booklet.backwards, booklet.otherEdge});
  std::string bytes;
  std::vector<MadeJob> jobs =
      MakeJobs(ScoreSource(request.booklet.score, console.in, &bytes), booklet, plan);
  for (const std::string& note : jobs.front().made.notes) err << "booklet print: " << note << "\n";
  if (booklet.sheetsEach == 0) err << ThickBookletNote(jobs.front().made.signatures[0].sheets);
  for (const std::string& line : plan.header) console.out << line << "\n";
  std::string title = fs::path(request.booklet.score).filename().string();
  if (SendJobs(cups, printer, plan, jobs, title, request.copies, console.in, console.out) ==
      Sent::StoppedBetweenPasses) {
    throw CommandError(
        "stopped before the second pass, which is not sent; to print it\nlater, put the stack "
        "back as above and type\n  " +
        SecondPassLater(args, printer.name));
  }
  return kExitDone;
}

int RunPrint(const std::vector<std::string>& args, Console& console) {
  PrintRequest request;
  ReadBookletArguments(args, PrintOptions(), &request);
  return PrintBooklet(request, args, console);
}

}  // namespace
