// native-host, the native stand-in host: a developer's program that plays
// the plug-in's user stories on Linux, as FINALE.EXE plays them under Wine.
//
//   native-host FILE.scenario...   plays the scenario files against the
//                                  plug-in module; exits 0 when every file
//                                  passed, 1 when one failed or the plug-in
//                                  broke one of the host's rules, 2 when one
//                                  cannot be read or understood, or the
//                                  module cannot be loaded
//   native-host --help             prints the usage
//
// The module is the plug-in module beside the program, or the one that the
// environment variable BOOKLET_MODULE names.
#include <iostream>
#include <string>
#include <vector>

#include "native_host.h"
#include "plugin_identity.h"
#include "runner.h"

namespace {

constexpr char kUsage[] = "usage: native-host FILE.scenario...\n";

constexpr char kHelp[] =
    "\n"
    "Plays each scenario file, a user's story (the open document, the stored\n"
    "settings, each pick of the menu item with what the user does in the\n"
    "dialogs, and what must hold afterwards), against the plug-in module in the\n"
    "native stand-in host, and prints a transcript. Each file starts from a\n"
    "freshly loaded module and ends with PASS, FAIL FILE:LINE: expected ...,\n"
    "got ..., or ERROR; several files end with a line of how many passed and\n"
    "failed. The module is " PLUGIN_MODULE_FILE
    " beside this program, or the\n"
    "file that the environment variable BOOKLET_MODULE names. The format of the\n"
    "files: docs/scenario-format.md.\n"
    "\n"
    "Exit status: 0 every expectation held; 1 one did not, or the plug-in broke\n"
    "one of the host's rules (named on standard error with the file); 2 a file\n"
    "cannot be read or holds a line that is not understood, or the module\n"
    "cannot be loaded.\n";

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> files(argv + 1, argv + argc);
  if (files.size() == 1 && (files[0] == "--help" || files[0] == "-h")) {
    std::cout << kUsage << kHelp;
    return 0;
  }
  if (files.empty()) {
    std::cerr << "native-host: name at least one scenario file\n" << kUsage;
    return 2;
  }
  for (const std::string& file : files) {
    if (file.size() > 1 && file[0] == '-') {
      std::cerr << "native-host: unknown option '" << file
                << "': it takes only scenario files (write ./" << file
                << " for a file of that name)\n"
                << kUsage;
      return 2;
    }
  }
  NativeHost host(NativeHost::DefaultModulePath());
  return standin::RunScenarioFiles(host, files, std::cout, std::cerr, "native-host");
}
