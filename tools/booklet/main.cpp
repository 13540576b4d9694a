// booklet: the booklet plug-in's rules and stories, on the command line.
#include <iostream>
#include <string>
#include <vector>

#include "native_host.h"
#include "order.h"
#include "runner.h"

namespace {

constexpr char kUsage[] =
    "usage: booklet order --pages N [--pass first|second|single] [--blank P] [--backwards] "
    "[--batches]\n"
    "       booklet run FILE.scenario...\n";

}  // namespace

// The first argument picks the command, and the rest go to it. A missing or unknown command prints
// the usage and returns 2.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) {
    std::cerr << kUsage;
    return 2;
  }
  std::string verb = args.front();
  args.erase(args.begin());
  if (verb == "order") return RunOrder(args, std::cout, std::cerr);
  if (verb == "run") {
    // run with no scenario files is refused here, before any module is loaded.
    if (args.empty()) {
      std::cerr << "booklet run: name at least one scenario file\n" << kUsage;
      return 2;
    }
    // The module is loaded from the default path (next to the executable, or BOOKLET_MODULE) only
    // when scenarios are run; order never loads it.
    NativeHost host(NativeHost::DefaultModulePath());
    return standin::RunScenarioFiles(host, args, std::cout);
  }
  std::cerr << "booklet: unknown command '" << verb << "'\n" << kUsage;
  return 2;
}
