// `booklet print`: the booklet of a PDF score printed through CUPS, in one
// pass or two, in runs that fit the tray, as the printer's profile says.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <istream>
#include <optional>
#include <ostream>

#include "base/error.h"
#include "base/interrupt.h"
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
    "wait for Enter between them. Two passes of more sheets than a run holds go\n"
    "in runs of whole booklets: each run's first pass, its second, then the\n"
    "next run. Each side of the booklet is one page of the job, printed as it\n"
    "is: the printer scales, turns, selects and repeats nothing, whatever its\n"
    "defaults. The score's pages are scaled to fit their half of the sheet\n"
    "(--scale), and the command says by how much before it prints. The sheet\n"
    "must be a paper that the printer offers. Copies are whole booklets. No file\n"
    "is written.\n"
    "\n"
    "  --printer NAME\n"
    "                 the CUPS printer; by default the default one (lpstat -d)\n"
    "  --copies N     whole booklets, from 1 to 999 (default 1)\n"
    "  --run SHEETS   the most sheets of paper in a run of two passes, from 1 to\n"
    "                 5000; by default the profile's (what the tray holds, as the\n"
    "                 trial asked), or 50\n"
    "  --from-run N   start at run N, after a stop (its message gives the line)\n"
    "  --pass MODE    first: the first pass of a run alone; second: from the\n"
    "                 second pass of a run on, onto the stack of its first pass\n"
    "                 put back; both as the profile says, for a user who stopped\n"
    "                 between the passes; single: every side in one job, on a\n"
    "                 printer of both sides whose trial found two passes\n"
    "  --backwards    the sides the last sheet first, beside what the profile says\n"
    "  --yes          print a booklet thicker than folds well without asking\n"
    "  --signature SHEETS\n"
    "                 the score as consecutive booklets of SHEETS sheets each\n"
    "  --paper SIZE   the sheet: a4, a3, letter, tabloid, WIDTHxHEIGHT in mm, or\n"
    "                 a paper by the printer's own name (lpoptions -p NAME -l);\n"
    "                 by default the size of the score's first page\n"
    "  --scale fit|1  each page scaled to fit its half (the default), or at its\n"
    "                 own size\n"
    "  --gutter MM    space between the two pages at the fold\n"
    "  --creep MM     the innermost sheet's pages MM nearer the fold than the\n"
    "                 outermost sheet's, as booklet pdf --help says: every page\n"
    "                 a little smaller, to keep that room at the fold\n"
    "  --other-edge   every back side turned half a turn, beside what the\n"
    "                 profile says\n"
    "  --help, -h     print this help\n"
    "\n"
    "The booklet's options are those of booklet pdf (booklet pdf --help). Without\n"
    "a profile the printer gets the printing guide's defaults: both sides,\n"
    "flipping on the short edge, or two passes with the stack turned over on its\n"
    "short edge, and a line says that a trial makes it certain. A booklet of\n"
    "more than 20 sheets folds badly: at a terminal the command asks whether to\n"
    "print it so or as several booklets (--signature), and goes on after its\n"
    "note with --yes or without a terminal. The scheduler is the one that every\n"
    "CUPS program finds (CUPS_SERVER, the client configuration).\n"
    "\n"
    "Exit status: 0 printed; 2 bad arguments, a score that cannot be made into a\n"
    "booklet, a sheet that the printer does not offer, a damaged profile, no\n"
    "CUPS scheduler or no such printer, a job refused, cancelled or aborted, or a\n"
    "stop (the end of input or Ctrl-C): then the message says which jobs were\n"
    "sent and will still print, how to cancel them, and the line that sends the\n"
    "rest.\n";

// The most copies of one booklet: a typing slip, not a print run, beyond it.
inline constexpr WholeRange kCopies{"a number of booklets", 1, 999};
inline constexpr WholeRange kRunSheets{"a number of sheets", kFewestRunSheets, kMostRunSheets};
inline constexpr WholeRange kRunNumber{"a run's number", 1, 9999};

struct PrintRequest {
  BookletRequest booklet;
  std::string printer;  // empty: the default printer
  int copies = 1;
  std::optional<Pass> pass;
  std::optional<int> runSheets;  // --run
  int fromRun = 1;
  std::string paper;  // --paper as given: a name of CUPS's table or the printer's
  bool yes = false;
};

Options<PrintRequest> PrintOptions() {
  Options<PrintRequest> options = {
      Text("--printer", "a CUPS printer's name", &PrintRequest::printer),
      Whole("--copies", kCopies, &PrintRequest::copies),
      {"--run", kRunSheets.Allowed(),
       [](const std::string& text, PrintRequest& r) {
         r.runSheets = kRunSheets.Parse(text);
         return r.runSheets.has_value();
       }},
      Whole("--from-run", kRunNumber, &PrintRequest::fromRun),
      // The passes go out as the profile says. --pass first or second sends
      // one pass of a run alone, or from it on, for a user who stopped
      // between them; --pass single sends every side in one job to a
      // printer of both sides whose trial found two passes, for a user who
      // wants to try one (the plan warns that it may not fold right).
      PassOption(&PrintRequest::pass),
      Flag("--yes", &PrintRequest::yes),
      // A paper of the printer's own list is known only once the printer is:
      // the name is read then.
      Text("--paper", std::string(kPapersAllowed) + ", or a paper of the printer's own list",
           &PrintRequest::paper),
  };
  for (Option<PrintRequest>& option :
       Lift(&PrintRequest::booklet, Lift(&BookletRequest::options, BookletOptionTable()))) {
    if (option.name != "--pass" && option.name != "--paper") options.push_back(std::move(option));
  }
  return options;
}

std::vector<OptionName> PrintOptionNames() { return NamesOf(PrintOptions()); }

int RunPrint(const std::vector<std::string>& args, Console& console);

}  // namespace

extern const Verb kPrintVerb;
const Verb kPrintVerb = {
    "print",
    "print the booklet of a PDF score through CUPS",
    "booklet print SCORE.pdf [--printer NAME] [--copies N] [--run SHEETS]\n"
    "                     [--from-run N] [--pass single|first|second] [--backwards]\n"
    "                     [--yes] [--signature SHEETS] [--paper SIZE] [--scale fit|1]\n"
    "                     [--gutter MM] [--creep MM] [--other-edge]",
    kPrintHelp,
    PrintOptionNames,
    RunPrint,
};

namespace {

// The user's command line with where to start: the options that say where
// a print starts (--pass, --from-run) taken out, and these given instead,
// with the printer named and the run's size when there are runs.
class LineToGoOn {
 public:
  LineToGoOn(std::vector<std::string> args, std::string printer, int runSheets, bool runs)
      : printer_(std::move(printer)), runSheets_(runSheets), runs_(runs) {
    // The options go before a "--", which ends the options.
    auto end = std::find(args.begin(), args.end(), std::string("--"));
    rest_.assign(end, args.end());
    for (auto arg = args.begin(); arg != end; ++arg) {
      bool where = *arg == "--pass" || *arg == "--from-run";
      if (where && arg + 1 != end) {
        ++arg;
        continue;
      }
      if (arg->rfind("--pass=", 0) == 0 || arg->rfind("--from-run=", 0) == 0) continue;
      named_ = named_ || *arg == "--printer" || arg->rfind("--printer=", 0) == 0;
      run_ = run_ || *arg == "--run" || arg->rfind("--run=", 0) == 0;
      options_.push_back(*arg);
    }
  }

  // Adds an option and its value, if any, as the user chose at a question.
  void Add(const std::vector<std::string>& words) {
    options_.insert(options_.end(), words.begin(), words.end());
  }

  // Returns the line that starts at the run `run` (from 1), at `pass`
  // ("first", "second", "single", or empty for none).
  std::string From(int run, const std::string& pass) const {
    std::vector<std::string> line = {"booklet", "print"};
    line.insert(line.end(), options_.begin(), options_.end());
    if (!named_) line.insert(line.end(), {"--printer", printer_});
    if (runs_ && !run_) line.insert(line.end(), {"--run", std::to_string(runSheets_)});
    if (run > 1) line.insert(line.end(), {"--from-run", std::to_string(run)});
    if (!pass.empty()) line.insert(line.end(), {"--pass", pass});
    line.insert(line.end(), rest_.begin(), rest_.end());
    std::string text;
    for (const std::string& word : line) text += (text.empty() ? "" : " ") + ShellWord(word);
    return text;
  }

 private:
  std::vector<std::string> options_;
  std::vector<std::string> rest_;
  std::string printer_;
  int runSheets_;
  bool runs_;
  bool named_ = false;
  bool run_ = false;
};

// Returns the paper that --paper names for this printer: one of its own
// names first (as lpoptions -l lists them), else a name of CUPS's table or
// a size. Throws CommandError::BadArguments for any other name.
Paper PaperNamed(const std::string& name, const CupsPrinter& printer) {
  if (std::optional<Paper> own = PrinterPaperNamed(printer.papers, name)) return *own;
  if (std::optional<Paper> named = NamedPaper(name)) return *named;
  std::string own;
  for (const OfferedPaper& offered : printer.papers.sizes) {
    if (!offered.name.empty()) own += (own.empty() ? "" : ", ") + offered.name;
  }
  throw CommandError::BadArguments(
      "--paper takes " + std::string(kPapersAllowed) +
      (own.empty() ? "" : ", or one of the papers of printer " + printer.name + ": " + own) +
      "; not '" + name + "'");
}

// What the booklet is, before it is sent: the score's pages on so many
// sheets of what paper, at what scale, as `booklet pdf` says it.
std::string BookletWords(const std::string& score, const BookletMade& made,
                         const OfferedPaper& paper) {
  int sheets = 0;
  for (const Signature& signature : made.signatures) sheets += signature.sheets;
  std::string text = std::to_string(made.scorePages) + (made.scorePages == 1 ? " page" : " pages") +
                     " of " + score + " on " + std::to_string(sheets) +
                     (sheets == 1 ? " sheet" : " sheets");
  if (made.signatures.size() > 1) {
    text += " in " + std::to_string(made.signatures.size()) + " booklets";
  }
  OfferedPaper shown = paper;
  if (shown.name.empty()) shown.name = ShortPaperName(paper.paper.media);
  text += " of " + PaperWords(shown);
  if (!made.scales)
    return text + ", the sides of this pass left white: it has no page of the score.";
  return text + ", two pages of the score on each side at " + ScaleWords(*made.scales) + ".";
}

// At a terminal, asks whether to print a booklet too thick to fold well as
// it is or as several of the size that folds well. Returns the sheets of
// each booklet (0: as it is). Throws CommandError when the user stops.
int AskAboutAThickBooklet(int sheets, const LineToGoOn& line, Console& console) {
  int booklets = (sheets + kThickestGoodBooklet - 1) / kThickestGoodBooklet;
  int each = (sheets + booklets - 1) / booklets;
  std::ostream& out = console.out;
  out << "Print it\n"
      << "  1. as one booklet of " << sheets << " sheets\n"
      << "  2. as " << booklets << " booklets of at most " << each
      << " sheets, stacked in order (--signature " << each << ")\n";
  for (;;) {
    out << "1 or 2 (Enter prints nothing): " << std::flush;
    std::optional<std::string> answer = ReadAnswer(console.in);
    if (!answer || answer->empty()) {
      if (!answer) out << "\n";
      LineToGoOn split = line;
      split.Add({"--signature", std::to_string(each)});
      LineToGoOn asIs = line;
      asIs.Add({"--yes"});
      throw CommandError("stopped before anything was sent. To print it as " +
                         std::to_string(booklets) + " booklets, type\n  " + split.From(1, "") +
                         "\nor as one, type\n  " + asIs.From(1, ""));
    }
    if (*answer == "1") return 0;
    if (*answer == "2") return each;
    out << "'" << Printable(*answer) << "' is neither: type 1 or 2, or press Enter\n";
  }
}

// The --pass of the line that starts at this send: "second" for a second
// pass, the user's own for a first pass alone or a single pass, or none.
std::string PassToGoOn(const PrintPlan& plan, const PlannedSend& send,
                       const std::optional<Pass>& given) {
  if (plan.jobs[send.job].pass == Pass::kSecond) return "second";
  if (plan.firstPassAlone) return "first";
  if (given == Pass::kSingle) return "single";
  return "";
}

// What was not sent from the send `at` on, in words: "the second pass of
// run 2 of 6, and runs 3 to 6", "runs 3 to 6 of 6".
std::string NotSent(const RunPlan& runs, size_t at) {
  const PlannedSend& send = runs.sends[at];
  size_t last = runs.sends.back().run;
  auto runsFrom = [&](size_t first) {
    return first == last ? "run " + std::to_string(last + 1)
                         : "runs " + std::to_string(first + 1) + " to " + std::to_string(last + 1);
  };
  if (send.job == 0 && runs.runs.size() > 1) {
    return runsFrom(send.run) + " of " + std::to_string(runs.runs.size());
  }
  if (send.run == last) return send.what;
  return send.what + ", and " + runsFrom(send.run + 1);
}

// The message of a print that did not go to its end: what went wrong or
// where the user stopped, which jobs printed, which one was sent and will
// still print (and how to cancel it), and the lines that send the rest.
std::string StoppedPrint(const PrintPlan& plan, const RunPlan& runs, const SentJobs& sent,
                         const std::optional<Pass>& given, const LineToGoOn& line,
                         const std::string& printer) {
  std::string message;
  // Every send before the one that failed, or where the user stopped, has
  // printed.
  size_t at = sent.printed.size();
  if (!sent.failure.empty()) {
    message = sent.failure;
  } else if (sent.pending) {
    const PlannedSend& send = runs.sends[sent.sent - 1];
    std::string id = std::to_string(*sent.pending);
    message = "stopped while job " + id + " (" + send.what + ") " +
              (sent.pendingWaits ? "waits on " + printer +
                                       ": it is sent, and prints when the printer starts "
                                       "(cupsenable " +
                                       ShellWord(printer) + ")"
                                 : "prints on " + printer + ": it is sent, and prints to its end") +
              "; cancel " + id + " cancels it.";
  } else if (sent.sent == 0 && sent.printed.empty()) {
    message = "stopped before anything was sent: nothing is printed.";
  } else {
    const PlannedSend& send = runs.sends[at];
    message = "stopped before " +
              (send.job == 0 && runs.runs.size() > 1 ? "run " + std::to_string(send.run + 1) +
                                                           " of " + std::to_string(runs.runs.size())
                                                     : send.what) +
              ".";
  }
  if (!sent.printed.empty()) message += "\nPrinted: " + JobIds(sent.printed) + ".";
  // Nothing printed and nothing waiting: the same line prints it all.
  if (sent.printed.empty() && !sent.pending) return message;
  auto to = [&](size_t from) {
    const PlannedSend& send = runs.sends[from];
    bool stack = plan.jobs[send.job].pass == Pass::kSecond;
    return std::string(stack ? "put the stack back as above and type" : "type") + "\n  " +
           line.From(static_cast<int>(send.run) + 1, PassToGoOn(plan, send, given));
  };
  if (sent.pending) {
    size_t next = sent.sent;
    std::string id = std::to_string(*sent.pending);
    if (next < runs.sends.size()) {
      message +=
          "\nNot sent: " + NotSent(runs, next) + ". Once job " + id + " has printed, " + to(next);
    }
    message += "\nIf you cancel job " + id + " instead, " + to(next - 1);
    return message;
  }
  if (at < runs.sends.size()) {
    message += "\nNot sent: " + NotSent(runs, at) + ". To go on later, " + to(at);
  }
  return message;
}

// Sends the booklet as the printer's profile says. Returns the exit status.
int PrintBooklet(PrintRequest request, const std::vector<std::string>& args, Console& console) {
  std::ostream& err = console.err;
  std::ostream& out = console.out;
  // Ctrl-C from here on stops the print with words on what was sent.
  CtrlC ctrlC;
  CupsConnection cups;
  CupsPrinter printer = cups.FindPrinter(request.printer);
  BookletOptions& booklet = request.booklet.options;
  if (!request.paper.empty()) booklet.paper = PaperNamed(request.paper, printer);
  std::optional<PrinterProfile> profile = LoadProfile(printer.name);
  PrintPlan plan =
      PlanPrint(profile, printer.name, printer.printsBothSides,
                {request.pass, booklet.backwards, booklet.otherEdge, request.runSheets});
  std::string bytes;
  PdfSource score = ScoreSource(request.booklet.score, console.in, &bytes);
  std::vector<MadeJob> whole = MakeJobs(score, booklet, plan);
  for (const std::string& note : whole.front().made.notes) err << "booklet print: " << note << "\n";
  OfferedPaper sheet = SheetOnThePrinter(
      printer, whole.front().made.sheet,
      request.paper.empty() ? "the size of the score's first page" : "--paper " + request.paper,
      "--paper");
  int thickest = whole.front().made.signatures[0].sheets;
  std::optional<int> chosen;  // --signature, as the user chose at the question
  if (booklet.sheetsEach == 0 && thickest > kThickestGoodBooklet) {
    err << ThickBookletNote(thickest) << std::flush;
    if (console.terminal && !request.yes) {
      int each = AskAboutAThickBooklet(
          thickest, LineToGoOn(args, printer.name, plan.runSheets, false), console);
      if (each > 0) {
        chosen = booklet.sheetsEach = each;
        whole = MakeJobs(score, booklet, plan);
      }
    }
  }
  for (MadeJob& job : whole) job.media = sheet.paper.media;
  const BookletMade& made = whole.front().made;
  std::string title = fs::path(request.booklet.score).filename().string();
  RunPlan runs = PlanRuns(plan, made.signatures, request.copies, request.fromRun, title);
  LineToGoOn line(args, printer.name, plan.runSheets, runs.runs.size() > 1);
  if (chosen) line.Add({"--signature", std::to_string(*chosen)});
  for (const std::string& text : plan.header) out << text << "\n";
  out << BookletWords(request.booklet.score == kStandardInput ? "the score" : title, made, sheet)
      << "\n";
  for (const std::string& text : runs.header) out << text << "\n";
  std::vector<std::shared_ptr<const MadeJob>> jobs = JobsOfRuns(score, booklet, runs, whole);
  SentJobs sent = SendJobs(cups, printer, runs, jobs, console.in, out);
  if (!sent.Whole(runs.sends.size())) {
    throw CommandError(StoppedPrint(plan, runs, sent, request.pass, line, printer.name));
  }
  return kExitDone;
}

int RunPrint(const std::vector<std::string>& args, Console& console) {
  PrintRequest request;
  ReadBookletArguments(args, PrintOptions(), &request);
  return PrintBooklet(request, args, console);
}

}  // namespace
