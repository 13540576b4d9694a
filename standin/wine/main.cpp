// FINALE.EXE, the stand-in host under Wine.
//
//   FINALE.EXE FILE.scenario...     plays the scenario files against the
//                                   plug-in module; exits 0 when every file
//                                   passed, 1 when one failed, 2 when one
//                                   cannot be read or understood
//   FINALE.EXE --describe [MODULE]  prints what the module tells the host
//                                   about itself
//
// The module is the plug-in's module beside the executable, or the one that
// the environment variable BOOKLET_MODULE names. BOOKLET_STEP_TIMEOUT sets
// the seconds after which the watchdog stops a step (10 by default).
// BOOKLET_SNAPSHOTS names a directory for the pictures of the dialogs that
// `snapshot` steps ask for; without it they take none.
#include <fcntl.h>
#include <io.h>
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "runner.h"
#include "wine_host.h"
#include "wine_scenario_host.h"

namespace {

const char kUsage[] =
    "usage: FINALE.EXE FILE.scenario...\n"
    "       FINALE.EXE --describe [MODULE]\n";

int Describe(const std::string& path) {
  winehost::PluginModule module;
  std::string why;
  if (!module.Load(path, &why)) {
    fprintf(stderr, "FINALE.EXE: %s\n", why.c_str());
    return 2;
  }
  printf("version 0x%08X\n", module.Version());
  standin::MenuItemRecord item;
  memset(&item, 0, sizeof item);
  if (module.Enumerate(0, 0, &item) != 0) {
    // Each text fills its field, without a terminating NUL when it is full.
    printf("menu \"%.*s\" \"%.*s\" \"%.*s\"\n", static_cast<int>(sizeof item.menuText),
           item.menuText, static_cast<int>(sizeof item.description), item.description,
           static_cast<int>(sizeof item.shortName), item.shortName);
  }
  printf("menu status %d\n", module.GetMenuStatus());
  if (!module.Fault().empty()) {
    fprintf(stderr, "FINALE.EXE: %s\n", module.Fault().c_str());
    return 1;
  }
  return 0;
}

int Play(const std::vector<std::string>& files) {
  WineScenarioHost host(WineScenarioHost::DefaultModulePath());
  int status = standin::RunScenarioFiles(host, files, std::cout, std::cerr, "FINALE.EXE");
  std::cout.flush();
  // A module that breaks the calling convention, answers a dialog message
  // with a wrong truth or hands a service an argument the host does not take
  // has been named by the player, with the file. What it cannot see is a
  // step that the watchdog had to stop.
  if (winehost::TimeOuts() > 0 && status == 0) status = 1;
  return status;
}

}  // namespace

int main(int argc, char** argv) {
  // Lines end in \n alone, as in the native host's transcript.
  _setmode(_fileno(stdout), _O_BINARY);
  _setmode(_fileno(stderr), _O_BINARY);
  if (const char* seconds = getenv("BOOKLET_STEP_TIMEOUT")) {
    if (atof(seconds) > 0) winehost::SetStepTimeout(atof(seconds));
  }
  if (const char* directory = getenv("BOOKLET_SNAPSHOTS"))
    winehost::SetSnapshotDirectory(directory);
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty() && args[0] == "--describe" && args.size() <= 2) {
    return Describe(args.size() == 2 ? args[1] : WineScenarioHost::DefaultModulePath());
  }
  if (args.empty() || args[0].rfind("--", 0) == 0) {
    std::cerr << kUsage;
    return 2;
  }
  return Play(args);
}
