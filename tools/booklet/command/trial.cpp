// `booklet trial`: the 8-page trial score, or the trial on a printer.
#include <ostream>

#include "base/error.h"
#include "base/output_file.h"
#include "command/trial_print.h"
#include "command/verb.h"
#include "pdf/pdf_file.h"

namespace {

constexpr char kTrialHelp[] =
    "\n"
    "Writes the trial score: 8 pages, each with its number large and an arrow\n"
    "at its top. Its booklet (booklet pdf trial.pdf), printed and folded, tells\n"
    "how to print on your printer: see the printing guide.\n"
    "\n"
    "With --printer, prints the trial's booklet on that printer through CUPS:\n"
    "in one pass if it prints both sides, else in two passes with the words on\n"
    "how to put the stack back between them. Then it asks the printing guide's\n"
    "questions about the folded trial, one at a time, with the rows of its\n"
    "tables as the choices to type the number of, prints the trial again where\n"
    "a row says so, and writes the printer's profile, which booklet print\n"
    "follows from then on (booklet printer NAME shows it).\n"
    "\n"
    "  -o FILE        the trial score; by default trial.pdf; - for standard output\n"
    "  --printer NAME\n"
    "                 print the trial on this CUPS printer and write its profile\n"
    "                 (no file is written)\n"
    "  --help, -h     print this help\n"
    "\n"
    "Exit status: 0 written; 2 bad arguments, or a file that cannot be written;\n"
    "with --printer, no CUPS scheduler or no such printer, a trial job refused,\n"
    "cancelled or aborted, the input ending before the last answer, or answers\n"
    "that lead nowhere (then no profile is written).\n";

// An empty field means the option was not given: RunTrial defaults `output` to trial.pdf and uses
// `printer` only when it is set.
struct TrialRequest {
  std::string output;
  std::string printer;
};

// Binds each option to the TrialRequest field it fills; RunTrial and TrialOptionNames each build
// the table from here.
Options<TrialRequest> TrialOptions() {
  return {Text("-o", "a file name for the trial score", &TrialRequest::output),
          Text("--printer", "a CUPS printer's name", &TrialRequest::printer)};
}

// The names come from the same table that RunTrial reads, so the help cannot list an option that
// the verb does not accept.
std::vector<OptionName> TrialOptionNames() { return NamesOf(TrialOptions()); }

// Declared ahead so that kTrialVerb can point at it before its definition below.
int RunTrial(const std::vector<std::string>& args, Console& console);

}  // namespace

// A namespace-scope const has internal linkage by default; this extern declaration gives
// kTrialVerb external linkage so another file can refer to it.
extern const Verb kTrialVerb;
const Verb kTrialVerb = {
    "trial",
    "write the 8-page trial score, or print it and ask what it shows",
    "booklet trial [-o trial.pdf | --printer NAME]",
    kTrialHelp,
    TrialOptionNames,
    RunTrial,
};

namespace {

int RunTrial(const std::vector<std::string>& args, Console& console) {
  TrialRequest request;
  ReadOptions(args, TrialOptions(), &request, nullptr);
  // --printer takes another path entirely. Combining it with -o is refused rather than ignored,
  // because nothing would be written to the file.
  if (!request.printer.empty()) {
    if (!request.output.empty()) {
      throw CommandError::BadArguments(
          "-o and --printer: the trial goes to the printer, not to a file; give one of them");
    }
    return RunTrialOnPrinter(request.printer, console);
  }
  // The default is applied only here, after the --printer check, so the -o conflict above is
  // raised only when -o was actually given.
  if (request.output.empty()) request.output = "trial.pdf";
  CheckOutputName(request.output);
  MakeTrialPdf({request.output});
  if (request.output == OutputFile::kStandardOutput) {
    // Not to be mixed with the trial on standard output.
    console.err << "wrote the " << kTrialPages << "-page trial score to standard output\n";
  } else {
    // On a real file the message goes to out and names the next steps: make the booklet with
    // booklet pdf, then print and fold it.
    console.out << "wrote " << request.output << ": the " << kTrialPages
                << "-page trial score; make its booklet with booklet pdf " << request.output
                << ", print it and fold it as the printing guide says\n";
  }
  return kExitDone;
}

}  // namespace
