#include "print.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <optional>
#include <ostream>

#include "options.h"
#include "print_jobs.h"
#include "printer_profile.h"

namespace {

constexpr char kPrintSynopsis[] =
    "usage: booklet print SCORE.pdf [--printer NAME] [--copies N] [--pass first|second]\n"
    "                     [--backwards] [--signature SHEETS] [--paper SIZE]\n"
    "                     [--scale fit|1] [--gutter MM] [--creep MM] [--other-edge]\n";

constexpr char kPrintHelp[] =
    "\n"
    "Makes the booklet of a PDF score and prints it through CUPS, as the\n"
    "printer's profile says (booklet trial --printer NAME makes it): in one\n"
    "pass on both sides of the paper, or in two passes on a printer that prints\n"
    "one side at a time, with the words on how to put the stack back and a\n"
    "wait for Enter between them. Each side is printed one page to a side, at\n"
    "actual size (print-scaling none), on paper of the booklet's sheet; copies\n"
    "are whole booklets. No file is written.\n"
    "\n"
    "  --printer NAME the CUPS printer; by default the default one (lpstat -d)\n"
    "  --copies N     whole booklets, 1 to 999 (default 1)\n"
    "  --pass MODE    first or second: that pass alone, paired backwards as the\n"
    "                 profile says, for a user who stopped between the passes\n"
    "  --backwards, --signature SHEETS, --paper SIZE, --scale fit|1, --gutter MM,\n"
    "  --creep MM, --other-edge\n"
    "                 the booklet, as booklet pdf makes it (booklet pdf --help)\n"
    "  --help, -h     print this help\n"
    "\n"
    "Without a profile the printer gets the printing guide's defaults: both\n"
    "sides flipping on the short edge, or two passes with the stack turned over\n"
    "on its short edge. The scheduler is the one that every CUPS program finds\n"
    "(CUPS_SERVER, the client configuration).\n"
    "\n"
    "Exit status: 0 printed; 2 bad arguments, a score that cannot be made into a\n"
    "booklet, a damaged profile, no CUPS scheduler or printer, a job refused,\n"
    "cancelled or aborted, or a stop between the two passes (then the second\n"
    "pass is not sent, and the message says how to send it later).\n";

constexpr OptionSpec kPrintOptions[] = {
    {"--printer", "a CUPS printer's name"},
    {"--copies", "a number of booklets from 1 to 999"},
    {"--pass", "first or second"},
    {"--backwards", nullptr},
    {"--signature", kSheetsEachAllowed},
    {"--paper", "a4, a3, letter, tabloid, or WIDTHxHEIGHT in mm"},
    {"--scale", "fit or 1"},
    {"--gutter", "a width in mm"},
    {"--creep", "a width in mm"},
    {"--other-edge", nullptr},
};

// The most copies of one booklet: a typing slip, not a print run, beyond it.
constexpr int kMostCopies = 999;

// The widest --gutter or --creep: wider than any sheet.
constexpr double kWidestMm = 1000;

struct PrintRequest {
  std::string score;
  std::string printer;
  int copies = 1;
  PlanRequest plan;
  BookletOptions booklet;
};

// Reads the booklet's own options, as `booklet pdf` takes them.
bool ReadBookletOptions(const std::map<std::string, std::string>& values, BookletOptions* options,
                        std::string* error) {
  auto value = [&](const char* name) -> std::optional<std::string> {
    auto found = values.find(name);
    if (found == values.end()) return std::nullopt;
    return found->second;
  };
  if (auto signature = value("--signature")) {
    std::optional<int> sheets = ParseNumber(*signature, 1, kMostSheetsEach);
    if (!sheets) {
      *error = std::string("--signature takes ") + kSheetsEachAllowed + ", not '" + *signature + "'";
      return false;
    }
    options->sheetsEach = *sheets;
  }
  if (auto paper = value("--paper")) {
    options->paper = NamedPaper(*paper);
    if (!options->paper) {
      *error = "--paper takes a4, a3, letter, tabloid, or WIDTHxHEIGHT in mm (such as 210x297), "
               "not '" + *paper + "'";
      return false;
    }
  }
  if (auto scale = value("--scale")) {
    if (*scale != "fit" && *scale != "1") {
      *error = "--scale takes fit or 1, not '" + *scale + "'";
      return false;
    }
    options->ownSize = *scale == "1";
  }
  for (auto [name, field] : {std::pair{"--gutter", &options->gutter}, {"--creep", &options->creep}}) {
    if (auto text = value(name)) {
      std::optional<double> mm = ParseDecimal(*text, 0, kWidestMm);
      if (!mm) {
        *error = std::string(name) + " takes a width in mm from 0 to 1000, not '" + *text + "'";
        return false;
      }
      *field = *mm * kPointsPerMm;
    }
  }
  return true;
}

std::optional<PrintRequest> MakeRequest(const std::vector<std::string>& args, std::string* error) {
  std::map<std::string, std::string> values;
  std::vector<std::string> operands;
  if (!ReadOptions(args, kPrintOptions, &values, &operands, error)) return std::nullopt;
  if (operands.size() != 1) {
    *error = operands.empty() ? "name the score: a PDF file"
                              : "name one score, not " + std::to_string(operands.size()) + " ('" +
                                    operands[1] + "' is one too many)";
    return std::nullopt;
  }
  PrintRequest request;
  request.score = operands[0];
  if (values.count("--printer") != 0) {
    request.printer = values.at("--printer");
    if (request.printer.empty()) {
      *error = "--printer takes a CUPS printer's name, not ''";
      return std::nullopt;
    }
  }
  if (values.count("--copies") != 0) {
    std::optional<int> copies = ParseNumber(values.at("--copies"), 1, kMostCopies);
    if (!copies) {
      *error = "--copies takes a number of booklets from 1 to 999, not '" + values.at("--copies") +
               "'";
      return std::nullopt;
    }
    request.copies = *copies;
  }
  if (values.count("--pass") != 0) {
    const std::string& pass = values.at("--pass");
    if (pass != "first" && pass != "second") {
      *error = "--pass takes first or second, not '" + pass + "'";
      return std::nullopt;
    }
    request.plan.pass = pass == "first" ? DuplexFirstPass : DuplexSecondPass;
  }
  request.plan.backwards = values.count("--backwards") != 0;
  request.plan.otherEdge = values.count("--other-edge") != 0;
  if (!ReadBookletOptions(values, &request.booklet, error)) return std::nullopt;
  return request;
}

// Returns the argument as the shell takes it back: quoted when it holds
// anything but letters, digits and a few marks.
std::string ShellWord(const std::string& arg) {
  bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::string("-_./=:,+%@").find(c) !=
                                                              std::string::npos;
  });
  if (plain) return arg;
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

// Returns the command line that sends the second pass alone: the user's
// own, with --pass second and the printer named.
std::string SecondPassLater(const std::vector<std::string>& args, const std::string& printer) {
  std::string line = "booklet print";
  bool named = false;
  for (size_t i = 0; i < args.size(); ++i) {
    if (args[i] == "--pass") {
      ++i;
      continue;
    }
    if (args[i].rfind("--pass=", 0) == 0) continue;
    named = named || args[i] == "--printer" || args[i].rfind("--printer=", 0) == 0;
    line += " " + ShellWord(args[i]);
  }
  if (!named) line += " --printer " + ShellWord(printer);
  return line + " --pass second";
}

}  // namespace

int RunPrint(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
             std::ostream& err) {
  if (std::any_of(args.begin(), args.end(), IsHelp)) {
    out << kPrintSynopsis << kPrintHelp;
    return 0;
  }
  std::string error;
  std::optional<PrintRequest> request = MakeRequest(args, &error);
  if (!request) {
    err << "booklet print: " << error << "\n" << kPrintSynopsis;
    return 2;
  }
  try {
    CupsConnection cups;
    CupsPrinter printer = cups.FindPrinter(request->printer);
    std::optional<PrinterProfile> profile = LoadProfile(printer.name, &error);
    if (!error.empty()) {
      err << "booklet print: " << error << "\n";
      return 2;
    }
    PrintPlan plan = PlanPrint(profile, printer.name, printer.printsBothSides, request->plan);
    if (!plan.error.empty()) {
      err << "booklet print: " << plan.error << "\n";
      return 2;
    }
    std::vector<MadeJob> jobs = MakeJobs({request->score}, request->booklet, plan);
    for (const std::string& note : jobs.front().made.notes) err << "booklet print: " << note << "\n";
    if (request->booklet.sheetsEach == 0) {
      err << ThickBookletNote(jobs.front().made.signatures[0].sheets);
    }
    for (const std::string& line : plan.header) out << line << "\n";
    std::string title = std::filesystem::path(request->score).filename().string();
    if (SendJobs(cups, printer, plan, jobs, title, request->copies, in, out) ==
        Sent::StoppedBetweenPasses) {
      err << "booklet print: stopped before the second pass, which is not sent; to print it\n"
             "later, put the stack back as above and type\n  "
          << SecondPassLater(args, printer.name) << "\n";
      return 2;
    }
  } catch (const CupsError& e) {
    err << "booklet print: " << e.what() << "\n";
    return 2;
  } catch (const PdfError& e) {
    err << "booklet print: " << e.what() << "\n";
    return 2;
  }
  return 0;
}
