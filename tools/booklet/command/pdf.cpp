// `booklet pdf`: the booklet of a PDF score, as a PDF.
#include <filesystem>
#include <ostream>
#include <sstream>

#include "base/error.h"
#include "base/output_file.h"
#include "command/booklet_request.h"
#include "command/verb.h"

namespace {

namespace fs = std::filesystem;

// Printed for --help; the default names it gives for -o are the ones DefaultOutput builds.
constexpr char kPdfHelp[] =
    "\n"
    "Makes the booklet of a PDF score as a PDF: one page for each side of a\n"
    "sheet, in the order the printer prints them, each holding two pages of the\n"
    "score side by side, in the plug-in's order. Print it one page to a side\n"
    "(not two pages to a side), at actual size; the printing guide's section on\n"
    "PDF scores says how. SCORE - reads the score from standard input.\n"
    "\n"
    "  -o OUT.pdf     the booklet; by default SCORE-booklet.pdf beside the score\n"
    "                 (SCORE-booklet-first-pass.pdf or -second-pass.pdf for a\n"
    "                 pass); - writes it to standard output, as does a score read\n"
    "                 from standard input. A link is written through, and a device\n"
    "                 such as /dev/null written in place\n"
    "  --pass MODE    single (the default): every side, for a printer that prints\n"
    "                 both sides of a sheet; first: the front sides alone; second:\n"
    "                 the back sides alone, for a printer that prints one side at\n"
    "                 a time\n"
    "  --backwards    the sides in reverse order (\"Pair backwards\"): in a duplex\n"
    "                 pass the sheets last first\n"
    "  --signature SHEETS\n"
    "                 the score as consecutive booklets of SHEETS sheets each (the\n"
    "                 last may be shorter), each folded on its own and stacked in\n"
    "                 order; without it, one booklet (a note says when it is\n"
    "                 thicker than 20 sheets, which fold badly)\n"
    "  --paper SIZE   the sheet, used landscape: a name that CUPS knows, in any\n"
    "                 case (a4, a5, a3, b5, letter, legal, tabloid, or a PWG name\n"
    "                 such as iso_a4_210x297mm), or WIDTHxHEIGHT in mm (210x297);\n"
    "                 by default the size of the score's first\n"
    "                 page (trimmed, when it has a trim box), so an A4 score makes\n"
    "                 an A4 sheet with two A5 pages on each side\n"
    "  --scale fit|1  fit (the default): each page scaled to fit its half of the\n"
    "                 side; 1: each page at its own size, refused when it does not\n"
    "                 fit its half\n"
    "  --gutter MM    space between the two pages at the fold\n"
    "  --creep MM     folded sheets stand out the more, the deeper they lie: the\n"
    "                 innermost sheet's pages sit MM nearer the fold than the\n"
    "                 outermost sheet's, the sheets between in proportion. The room\n"
    "                 is taken from every page's half of the side, MM narrower: a\n"
    "                 page fitted to its half is that much smaller (--creep 2 on\n"
    "                 A4: 1.3% smaller), and against no creep the outermost pages\n"
    "                 move MM/2 away from the fold, the innermost MM/2 toward it\n"
    "  --other-edge   every back side turned half a turn, for a printer that\n"
    "                 flips the sheet only on its long edge\n"
    "  --deterministic-id\n"
    "                 the booklet's ID made from its contents, so that the same\n"
    "                 score and options give the same file, byte for byte (also\n"
    "                 when SOURCE_DATE_EPOCH is set); by default a new ID each time\n"
    "  --help, -h     print this help\n"
    "\n"
    "Each page is placed as a viewer shows it (its rotation, and its trim or\n"
    "crop box), upright and centred in its half; pages of other sizes each fit\n"
    "their own half. Where the booklet has no page, its side stays white.\n"
    "Printable annotations are printed with their page, and a filled form\n"
    "prints its values. A file that a PDF viewer would repair is made into a\n"
    "booklet of what could be read, with a note; so is a page without a size\n"
    "(taken as US Letter). A score locked against changes gives a booklet with\n"
    "the same lock (and a new ID each time, whatever --deterministic-id says).\n"
    "\n"
    "Exit status: 0 written; 2 bad arguments, a score that cannot be read or\n"
    "made into a booklet, or a file that cannot be written (then no file is\n"
    "written).\n";

// PdfOptions writes -o and --deterministic-id into the two own fields and every other option into
// booklet.
struct PdfRequest {
  BookletRequest booklet;
  std::string output;  // empty: named after the score and its pass
  bool deterministicId = false;
};

// -o and --deterministic-id come first. Then each option of BookletOptionTable is lifted twice,
// into BookletRequest::options and then into PdfRequest::booklet, so its apply writes
// request.booklet.options. A table index is a position in this vector, so the names that
// ReadArguments sees and the table whose entries are applied must share one order; that holds
// because each call builds the table the same way.
Options<PdfRequest> PdfOptions() {
  Options<PdfRequest> options = {
      Text("-o", "a file name for the booklet, or - for standard output", &PdfRequest::output),
      Flag("--deterministic-id", &PdfRequest::deterministicId)};
  for (Option<PdfRequest>& option :
       Lift(&PdfRequest::booklet, Lift(&BookletRequest::options, BookletOptionTable()))) {
    options.push_back(std::move(option));
  }
  return options;
}

// Builds the whole table, functions included, and keeps only each name and its allowed text.
std::vector<OptionName> PdfOptionNames() { return NamesOf(PdfOptions()); }

// Declared here so kPdfVerb can name it; it is defined in the later unnamed namespace block.
int RunPdf(const std::vector<std::string>& args, Console& console);

}  // namespace

// The extern declaration gives this namespace-scope const object external linkage, which a const
// variable otherwise lacks, so another file can refer to kPdfVerb.
extern const Verb kPdfVerb;
const Verb kPdfVerb = {
    "pdf",
    "make the booklet of a PDF score, ready to print",
    "booklet pdf SCORE.pdf [-o OUT.pdf] [--pass single|first|second]\n"
    "                   [--backwards] [--signature SHEETS] [--paper SIZE]\n"
    "                   [--scale fit|1] [--gutter MM] [--creep MM] [--other-edge]\n"
    "                   [--deterministic-id]",
    kPdfHelp,
    PdfOptionNames,
    RunPdf,
};

namespace {

// Builds the default -o from the score's path and pass, beside the score: "scores/mass.pdf" with
// Pass::kFirst gives "scores/mass-booklet-first-pass.pdf", and "mass" with a single pass gives
// "mass-booklet.pdf".
std::string DefaultOutput(const std::string& score, Pass pass) {
  // A score read from standard input gives its booklet to standard output.
  if (score == kStandardInput) return OutputFile::kStandardOutput;
  fs::path path(score);
  // Only ".pdf" and ".PDF" are dropped from the name; any other extension stays, so "mass.Pdf"
  // gives "mass.Pdf-booklet.pdf".
  std::string stem = path.extension() == ".pdf" || path.extension() == ".PDF"
                         ? path.stem().string()
                         : path.filename().string();
  std::string suffix = pass == Pass::kFirst    ? "-booklet-first-pass.pdf"
                       : pass == Pass::kSecond ? "-booklet-second-pass.pdf"
                                               : "-booklet.pdf";
  // A bare file name has an empty parent, so the booklet goes beside it in the current directory.
  return (path.parent_path() / (stem + suffix)).string();
}

// Returns true when `output` names the file `score` (through whatever path).
bool SameFile(const std::string& score, const std::string& output) {
  // The error_code overload of fs::equivalent does not throw; when a path cannot be resolved, such
  // as an output not written yet, the result here is false, so the check lets it through.
  std::error_code error;
  return fs::equivalent(score, output, error) && !error;
}

// Writes the lines that report what was written. For 12 score pages on 3 sheets in one booklet, a
// single pass of 6 sides and output out.pdf, the first line is "wrote out.pdf: 12 pages of
// score.pdf on 3 sheets, both sides: 6 pages".
void Describe(const PdfRequest& request, const BookletMade& made, std::ostream& out) {
  int sheets = 0;
  // made.signatures holds one entry per booklet (its size is printed as the booklet count), so the
  // sheets are summed over them.
  for (const Signature& signature : made.signatures) sheets += signature.sheets;
  const BookletOptions& options = request.booklet.options;
  std::string sides = options.pass == Pass::kFirst    ? "the front sides"
                      : options.pass == Pass::kSecond ? "the back sides"
                                                      : "both sides";
  size_t booklets = made.signatures.size();
  out << "wrote "
      << (request.output == OutputFile::kStandardOutput ? "the booklet" : request.output) << ": "
      << made.scorePages << " page" << (made.scorePages == 1 ? "" : "s") << " of "
      << request.booklet.score << " on " << sheets << (sheets == 1 ? " sheet" : " sheets");
  // The booklet count is shown only when the score is split into two or more signatures.
  if (booklets > 1) out << " in " << booklets << " booklets";
  out << ", " << sides << (options.backwards ? " backwards" : "") << ": " << made.sides
      << (made.sides == 1 ? " page" : " pages") << "\n";
  out << "  each page a side of a " << SizeInMm(made.sheet) << " sheet, "
      << PagesOnASide(made.scales)
      << (options.otherEdge ? ", the back sides turned half a turn" : "") << "\n";
  out << "  print it one page to a side, at actual size";
  // Both sides are named only for a single pass; a first or second pass prints on one side of the
  // paper.
  if (options.pass == Pass::kSingle) out << ", on both sides of the paper";
  out << ", as the printing guide says\n";
}

// Reads the arguments, settles the output name, refuses an output that is the score itself and
// checks the output name before MakeRequestedBooklet does the work, then describes the result.
int RunPdf(const std::vector<std::string>& args, Console& console) {
  PdfRequest request;
  ReadBookletArguments(args, PdfOptions(), &request);
  // An empty output means -o was not given, since the -o option refuses an empty value.
  if (request.output.empty()) {
    request.output = DefaultOutput(request.booklet.score, request.booklet.options.pass);
  }
  // A score read from standard input has no file that the output could overwrite, so the
  // comparison is skipped.
  if (request.booklet.score != kStandardInput && SameFile(request.booklet.score, request.output)) {
    throw CommandError("-o names the score itself (" + request.output +
                       "): name another file for the booklet");
  }
  // A folder, or a folder that is not there, before any work.
  CheckOutputName(request.output);
  PdfTarget target{request.output, nullptr, DeterministicIdWanted(request.deterministicId)};
  BookletMade made = MakeRequestedBooklet(request.booklet, target, "pdf", console);
  // A booklet on standard output is not to be mixed with these words.
  Describe(request, made,
           request.output == OutputFile::kStandardOutput ? console.err : console.out);
  // Reached only when no call above threw.
  return kExitDone;
}

}  // namespace
