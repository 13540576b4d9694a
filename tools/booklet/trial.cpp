// `booklet trial`: the 8-page trial score.
#include <ostream>

#include "pdf_file.h"
#include "verb.h"

namespace {

// The help text for `booklet trial`. The exit status it describes matches the return values of
// RunTrial.
constexpr char kTrialHelp[] =
    "\n"
    "Writes the trial score: 8 pages, each with its number large and an arrow\n"
    "at its top. Its booklet (booklet pdf trial.pdf), printed and folded, tells\n"
    "how to print on your printer: see the printing guide.\n"
    "\n"
    "  -o FILE        the trial score; by default trial.pdf\n"
    "  --help, -h     print this help\n"
    "\n"
    "Exit status: 0 written; 2 bad arguments, or a file that cannot be written.\n";

struct TrialRequest {
  // When -o is not given, the trial score is written to trial.pdf in the current folder.
  std::string output = "trial.pdf";
};

Options<TrialRequest> TrialOptions() {
  // The same table both parses the arguments and supplies the option names, so the names the verb
  // lists cannot drift from what ReadOptions accepts.
  return {Text("-o", "a file name for the trial score", &TrialRequest::output)};
}

std::vector<OptionName> TrialOptionNames() { return NamesOf(TrialOptions()); }

int RunTrial(const std::vector<std::string>& args, Console& console);

}  // namespace

extern const Verb kTrialVerb;
const Verb kTrialVerb = {
    "trial", "write the 8-page trial score", "booklet trial [-o trial.pdf]",
    kTrialHelp, TrialOptionNames,           RunTrial,
};

namespace {

int RunTrial(const std::vector<std::string>& args, Console& console) {
  TrialRequest request;
  std::string error;
  if (!ReadOptions(args, TrialOptions(), &request, nullptr, &error)) {
    return BadArguments(kTrialVerb, error, console.err);
  }
  try {
    // A file that cannot be written surfaces as a PdfError here, and its message is printed under
    // the verb's name.
    MakeTrialPdf({request.output});
  } catch (const PdfError& e) {
    console.err << "booklet trial: " << e.what() << "\n";
    // Exit 2, not 1: the help counts an unwritable file as a failure of the same kind as bad
    // arguments.
    return 2;
  }
  console.out << "wrote " << request.output << ": the " << kTrialPages
              << "-page trial score; make its booklet with booklet pdf " << request.output
              << ", print it and fold it as the printing guide says\n";
  return 0;
}

}  // namespace
