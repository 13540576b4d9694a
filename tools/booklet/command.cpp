#include "command.h"

#include <algorithm>
#include <ostream>

#include "native_host.h"
#include "options.h"
#include "order.h"
#include "pdf.h"
#include "plugin_identity.h"
#include "runner.h"

namespace {

constexpr char kSynopsis[] =
    "usage: booklet order --pages N [--blank P] [--pass single|first|second]\n"
    "                     [--backwards] [--batches] [--sheets] [--signature SHEETS]\n"
    "       booklet pdf SCORE.pdf [-o OUT.pdf] [--pass single|first|second]\n"
    "                   [--backwards] [--signature SHEETS] [--paper SIZE]\n"
    "                   [--scale fit|1] [--gutter MM] [--creep MM] [--other-edge]\n"
    "       booklet trial [-o trial.pdf]\n"
    "       booklet run FILE.scenario...\n"
    "       booklet --help | --version\n";

constexpr char kHelp[] =
    "\n"
    "Works out the order in which to print a score as a folded booklet, as the\n"
    "booklet plug-in does, makes the booklet of a PDF score in that order, and\n"
    "plays the plug-in's user stories.\n"
    "\n"
    "  order        print the print sequence of an N-page document\n"
    "  pdf          make the booklet of a PDF score, ready to print\n"
    "  trial        write the 8-page trial score\n"
    "  run          play scenario files against the plug-in in a stand-in host\n"
    "  --help, -h   print this help; 'booklet help COMMAND' prints the help of a\n"
    "               command\n"
    "  --version    print the plug-in's version\n"
    "\n"
    "Exit status: 0 done; 1 the answer is no (the plug-in refuses the sequence,\n"
    "a scenario expectation did not hold, or the plug-in broke one of the host's\n"
    "rules); 2 the command could not do its job (bad arguments, a file that\n"
    "cannot be read or understood).\n";

constexpr char kRunSynopsis[] = "usage: booklet run FILE.scenario...\n";

constexpr char kRunHelp[] =
    "\n"
    "Plays each scenario file, a user's story (the open document, the stored\n"
    "settings, each pick of the menu item with what the user does in the\n"
    "dialogs, and what must hold afterwards), against the plug-in module in a\n"
    "stand-in host, and prints a transcript. Each file starts from a freshly\n"
    "loaded module and ends with PASS, FAIL FILE:LINE: expected ..., got ...,\n"
    "or ERROR; several files end with a line of how many passed and failed.\n"
    "The module is " PLUGIN_MODULE_FILE
    " beside the booklet program, or the file\n"
    "that the environment variable BOOKLET_MODULE names. The format of the\n"
    "files: docs/scenario-format.md.\n"
    "\n"
    "Exit status: 0 every expectation held; 1 one did not, or the plug-in broke\n"
    "one of the host's rules (named on standard error with the file); 2 a file\n"
    "cannot be read or holds a line that is not understood, or the module\n"
    "cannot be loaded.\n";

int RunScenarios(const std::vector<std::string>& files, std::ostream& out, std::ostream& err) {
  if (std::any_of(files.begin(), files.end(), IsHelp)) {
    out << kRunSynopsis << kRunHelp;
    return 0;
  }
  if (files.empty()) {
    err << "booklet run: name at least one scenario file\n" << kRunSynopsis;
    return 2;
  }
  for (const std::string& file : files) {
    if (file.size() > 1 && file[0] == '-') {
      err << "booklet run: unknown option '" << file << "': run takes only scenario files (write ./"
          << file << " for a file of that name)\n"
          << kRunSynopsis;
      return 2;
    }
  }
  NativeHost host(NativeHost::DefaultModulePath());
  return standin::RunScenarioFiles(host, files, out, err, "booklet run");
}

int PrintHelp(const std::vector<std::string>& topics, std::ostream& out, std::ostream& err) {
  if (topics.empty()) {
    out << kSynopsis << kHelp;
    return 0;
  }
  if (topics.size() == 1 && topics[0] == "order") return RunOrder({"--help"}, out, err);
  if (topics.size() == 1 && topics[0] == "pdf") return RunPdf({"--help"}, out, err);
  if (topics.size() == 1 && topics[0] == "trial") return RunTrial({"--help"}, out, err);
  if (topics.size() == 1 && topics[0] == "run") return RunScenarios({"--help"}, out, err);
  err << "booklet help: no help on '" << topics[0] << "': name order, pdf, trial or run\n"
      << kSynopsis;
  return 2;
}

}  // namespace

int RunBooklet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  if (args.empty()) {
    err << "booklet: name a command: order, pdf, trial or run\n" << kSynopsis;
    return 2;
  }
  const std::string& verb = args.front();
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (verb == "order") return RunOrder(rest, out, err);
  if (verb == "pdf") return RunPdf(rest, out, err);
  if (verb == "trial") return RunTrial(rest, out, err);
  if (verb == "run") return RunScenarios(rest, out, err);
  if (IsHelp(verb) || verb == "help") return PrintHelp(rest, out, err);
  if (verb == "--version") {
    if (!rest.empty()) {
      err << "booklet: --version takes no arguments\n" << kSynopsis;
      return 2;
    }
    out << "booklet (" PLUGIN_PRODUCT_NAME ") " PLUGIN_VERSION "\n";
    return 0;
  }
  err << "booklet: unknown command '" << verb << "': the commands are order, pdf, trial and run\n"
      << kSynopsis;
  return 2;
}
