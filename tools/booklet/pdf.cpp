/*
 * Runs booklet pdf and booklet trial, and each answers --help before reading anything else. RunPdf
 * reads the arguments against kPdfOptions, and MakeRequest turns the values and the single operand
 * into a PdfRequest. RunPdf then refuses an output that is the score itself, makes the booklet,
 * and writes the maker's notes to err and a summary to out. RunTrial reads only -o and writes the
 * trial score. Bad arguments and PdfErrors return 2 with a message on err; success returns 0.
 */
#include "pdf.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <optional>
#include <ostream>
#include <sstream>

#include "options.h"
#include "pdf_booklet.h"

namespace {

namespace fs = std::filesystem;

constexpr char kPdfSynopsis[] =
    "usage: booklet pdf SCORE.pdf [-o OUT.pdf] [--pass single|first|second]\n"
    "                   [--backwards] [--signature SHEETS] [--paper SIZE]\n"
    "                   [--scale fit|1] [--gutter MM] [--creep MM] [--other-edge]\n";

constexpr char kPdfHelp[] =
    "\n"
    "Makes the booklet of a PDF score as a PDF: one page for each side of a\n"
    "sheet, in the order the printer prints them, each holding two pages of the\n"
    "score side by side, in the plug-in's order. Print it one page to a side\n"
    "(not two pages to a side), at actual size; the printing guide's section on\n"
    "PDF scores says how.\n"
    "\n"
    "  -o OUT.pdf     the booklet; by default SCORE-booklet.pdf beside the score\n"
    "                 (SCORE-booklet-first-pass.pdf or -second-pass.pdf for a pass)\n"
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
    "  --paper SIZE   the sheet: a4, a3, letter, tabloid, or WIDTHxHEIGHT in mm,\n"
    "                 used landscape; by default the size of the score's first\n"
    "                 page (trimmed, when it has a trim box), so an A4 score makes\n"
    "                 an A4 sheet with two A5 pages on each side\n"
    "  --scale fit|1  fit (the default): each page scaled to fit its half of the\n"
    "                 side; 1: each page at its own size, refused when it does not\n"
    "                 fit its half\n"
    "  --gutter MM    space between the two pages at the fold\n"
    "  --creep MM     how far the innermost sheet's pages move toward the fold;\n"
    "                 the sheets between move in proportion, the outermost not at\n"
    "                 all (folded sheets stand out the more, the deeper they lie)\n"
    "  --other-edge   every back side turned half a turn, for a printer that\n"
    "                 flips the sheet only on its long edge\n"
    "  --help, -h     print this help\n"
    "\n"
    "Each page is placed as a viewer shows it (its rotation, and its trim or\n"
    "crop box), upright and centred in its half; pages of other sizes each fit\n"
    "their own half. Where the booklet has no page, its side stays white.\n"
    "Printable annotations are printed with their page. The same score and\n"
    "options give the same file.\n"
    "\n"
    "Exit status: 0 written; 2 bad arguments, a score that cannot be read or\n"
    "made into a booklet, or a file that cannot be written (then no file is\n"
    "written).\n";

constexpr char kTrialSynopsis[] = "usage: booklet trial [-o trial.pdf]\n";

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

// A nullptr `allowed` marks a flag that takes no value; the other texts are what ReadOptions
// reports when a value is missing.
constexpr OptionSpec kPdfOptions[] = {
    {"-o", "a file name for the booklet"},
    {"--pass", kPassesAllowed},
    {"--backwards", nullptr},
    {"--signature", kSheetsEachAllowed},
    {"--paper", "a4, a3, letter, tabloid, or WIDTHxHEIGHT in mm"},
    {"--scale", "fit or 1"},
    {"--gutter", "a width in mm"},
    {"--creep", "a width in mm"},
    {"--other-edge", nullptr},
};

// With -o alone in the table, and no operands taken, any other argument to booklet trial is
// refused as unknown.
constexpr OptionSpec kTrialOptions[] = {
    {"-o", "a file name for the trial score"},
};

// The widest --gutter or --creep: wider than any sheet.
constexpr double kWidestMm = 1000;

// `output` is always filled by MakeRequest, either from -o or from DefaultOutput.
struct PdfRequest {
  std::string score;
  std::string output;
  BookletOptions options;
};

// Only a ".pdf" or ".PDF" extension is dropped: "scores/song.pdf" in the first pass gives
// "scores/song-booklet-first-pass.pdf", while "song.Pdf" keeps its name and gives
// "song.Pdf-booklet.pdf".
std::string DefaultOutput(const std::string& score, int16_t pass) {
  fs::path path(score);
  std::string stem = path.extension() == ".pdf" || path.extension() == ".PDF"
                         ? path.stem().string()
                         : path.filename().string();
  std::string suffix = pass == DuplexFirstPass    ? "-booklet-first-pass.pdf"
                       : pass == DuplexSecondPass ? "-booklet-second-pass.pdf"
                                                  : "-booklet.pdf";
  // A bare file name has an empty parent, so the booklet goes beside it in the same relative
  // directory.
  return (path.parent_path() / (stem + suffix)).string();
}

// Returns the request that the arguments make, or nothing with an error
// naming the argument.
std::optional<PdfRequest> MakeRequest(const std::map<std::string, std::string>& values,
                                      const std::vector<std::string>& operands,
                                      std::string* error) {
  PdfRequest request;
  // Exactly one score is taken; with more, the message names the second operand as the one too
  // many.
  if (operands.size() != 1) {
    *error = operands.empty() ? "name the score: a PDF file"
                              : "name one score, not " + std::to_string(operands.size()) + " ('" +
                                    operands[1] + "' is one too many)";
    return std::nullopt;
  }
  request.score = operands[0];
  BookletOptions& options = request.options;
  // Tells a missing option from one given with an empty value; flags are stored with an empty
  // value, so presence alone sets them.
  auto value = [&](const char* name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
  if (auto pass = value("--pass")) {
    std::optional<int16_t> mode = ParsePass(*pass);
    if (!mode) {
      *error = std::string("--pass takes ") + kPassesAllowed + ", not '" + *pass + "'";
      return std::nullopt;
    }
    options.pass = *mode;
  }
  options.backwards = value("--backwards").has_value();
  options.otherEdge = value("--other-edge").has_value();
  // The lower bound 1 means a given --signature is never 0, the value RunPdf treats as a single
  // booklet.
  if (auto signature = value("--signature")) {
    std::optional<int> sheets = ParseNumber(*signature, 1, kMostSheetsEach);
    if (!sheets) {
      *error =
          std::string("--signature takes ") + kSheetsEachAllowed + ", not '" + *signature + "'";
      return std::nullopt;
    }
    options.sheetsEach = *sheets;
  }
  if (auto paper = value("--paper")) {
    options.paper = NamedPaper(*paper);
    if (!options.paper) {
      *error =
          "--paper takes a4, a3, letter, tabloid, or WIDTHxHEIGHT in mm (such as "
          "210x297), not '" +
          *paper + "'";
      return std::nullopt;
    }
  }
  if (auto scale = value("--scale")) {
    if (*scale != "fit" && *scale != "1") {
      *error = "--scale takes fit or 1, not '" + *scale + "'";
      return std::nullopt;
    }
    // Only "fit" and "1" pass the test above, so ownSize is true exactly for "1".
    options.ownSize = *scale == "1";
  }
  // Both widths share one range, from 0 to kWidestMm, and are stored in points, converted from
  // millimetres by kPointsPerMm.
  for (auto [name, field] : {std::pair{"--gutter", &options.gutter}, {"--creep", &options.creep}}) {
    if (auto text = value(name)) {
      std::optional<double> mm = ParseDecimal(*text, 0, kWidestMm);
      if (!mm) {
        *error = std::string(name) + " takes a width in mm from 0 to 1000, not '" + *text + "'";
        return std::nullopt;
      }
      *field = *mm * kPointsPerMm;
    }
  }
  // This runs after --pass is parsed, because the default name depends on the pass. value_or
  // builds the default even when -o is given.
  request.output = value("-o").value_or(DefaultOutput(request.score, options.pass));
  // Only an explicitly empty -o value, such as -o '', reaches this error, since the default name
  // is never empty.
  if (request.output.empty()) {
    *error = "-o takes a file name for the booklet, not ''";
    return std::nullopt;
  }
  return request;
}

// Returns true when `output` names the file `score` (through whatever path).
bool SameFile(const std::string& score, const std::string& output) {
  std::error_code error;
  return fs::equivalent(score, output, error) && !error;
}

// Three significant digits: a scale of 0.7071 prints "70.7%", and 1 prints "100%".
std::string Percent(double scale) {
  std::ostringstream text;
  text.precision(3);
  text << scale * 100 << "%";
  return text.str();
}

void Describe(const PdfRequest& request, const BookletMade& made, std::ostream& out) {
  int sheets = 0;
  // Sheets are summed over every signature, so the count covers all the booklets.
  for (const Signature& signature : made.signatures) sheets += signature.sheets;
  const BookletOptions& options = request.options;
  std::string sides = options.pass == DuplexFirstPass    ? "the front sides"
                      : options.pass == DuplexSecondPass ? "the back sides"
                                                         : "both sides";
  size_t booklets = made.signatures.size();
  out << "wrote " << request.output << ": " << made.scorePages << " page"
      << (made.scorePages == 1 ? "" : "s") << " of " << request.score << " on " << sheets
      << (sheets == 1 ? " sheet" : " sheets");
  if (booklets > 1) out << " in " << booklets << " booklets";
  out << ", " << sides << (options.backwards ? " backwards" : "") << ": " << made.sides
      << (made.sides == 1 ? " page" : " pages") << "\n";
  out << "  each page a side of a " << Millimetres(made.sheet)
      << " sheet, two pages of the score on it at "
      << (made.smallestScale == made.largestScale
              ? Percent(made.smallestScale)
              : Percent(made.smallestScale) + " to " + Percent(made.largestScale))
      << (options.otherEdge ? ", the back sides turned half a turn" : "") << "\n";
  out << "  print it one page to a side, at actual size";
  // Only the single pass prints both sides; a duplex pass prints one side per run.
  if (options.pass == SinglePass) out << ", on both sides of the paper";
  out << ", as the printing guide says\n";
}

}  // namespace

int RunPdf(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // --help anywhere in the arguments wins, even next to arguments that would be refused.
  if (std::any_of(args.begin(), args.end(), IsHelp)) {
    out << kPdfSynopsis << kPdfHelp;
    return 0;
  }
  std::string error;
  std::map<std::string, std::string> values;
  std::vector<std::string> operands;
  std::optional<PdfRequest> request;
  // MakeRequest runs only when ReadOptions succeeded; otherwise `request` stays empty and `error`
  // holds ReadOptions' message.
  if (ReadOptions(args, kPdfOptions, &values, &operands, &error)) {
    request = MakeRequest(values, operands, &error);
  }
  if (!request) {
    err << "booklet pdf: " << error << "\n" << kPdfSynopsis;
    return 2;
  }
  // Checked before anything is made, so the score is never opened as the output.
  if (SameFile(request->score, request->output)) {
    err << "booklet pdf: -o names the score itself (" << request->output
        << "): name another file for the booklet\n";
    return 2;
  }
  try {
    BookletMade made = MakeBookletPdf({request->score}, request->options, {request->output});
    for (const std::string& note : made.notes) err << "booklet pdf: " << note << "\n";
    // Without --signature, the thickness note is built from the first signature's sheet count.
    if (request->options.sheetsEach == 0) err << ThickBookletNote(made.signatures[0].sheets);
    Describe(*request, made, out);
  } catch (const PdfError& e) {
    err << "booklet pdf: " << e.what() << "\n";
    return 2;
  }
  return 0;
}

int RunTrial(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (std::any_of(args.begin(), args.end(), IsHelp)) {
    out << kTrialSynopsis << kTrialHelp;
    return 0;
  }
  std::string error;
  std::map<std::string, std::string> values;
  if (!ReadOptions(args, kTrialOptions, &values, nullptr, &error)) {
    err << "booklet trial: " << error << "\n" << kTrialSynopsis;
    return 2;
  }
  // An absent -o means trial.pdf; a present but empty one is refused below.
  std::string output = values.count("-o") != 0 ? values.at("-o") : "trial.pdf";
  if (output.empty()) {
    err << "booklet trial: -o takes a file name for the trial score, not ''\n" << kTrialSynopsis;
    return 2;
  }
  try {
    MakeTrialPdf({output});
  } catch (const PdfError& e) {
    err << "booklet trial: " << e.what() << "\n";
    return 2;
  }
  // The message is printed only after MakeTrialPdf returned without throwing.
  out << "wrote " << output << ": the " << kTrialPages
      << "-page trial score; make its booklet with booklet pdf " << output
      << ", print it and fold it as the printing guide says\n";
  return 0;
}
