// `booklet run`: plays scenario files against the plug-in in the native
// stand-in host.
#include <ostream>

#include "native_host.h"
#include "plugin_identity.h"
#include "runner.h"
#include "verb.h"

namespace {

// The help text for `booklet run`. PLUGIN_MODULE_FILE is joined to the literals around it by
// string literal concatenation, so it has to expand to a string literal.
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

// Declared ahead of kRunVerb so the verb can point at it; the definition comes further down, in
// the same unnamed namespace.
int RunScenarios(const std::vector<std::string>& files, Console& console);

// run takes no options, so its list of option names is empty.
std::vector<OptionName> NoOptions() { return {}; }

}  // namespace

extern const Verb kRunVerb;
// A const object at namespace scope has internal linkage by default; the extern declaration just
// above gives kRunVerb external linkage.
const Verb kRunVerb = {
    "run",
    "play scenario files against the plug-in in a stand-in host",
    "booklet run FILE.scenario...",
    kRunHelp,
    NoOptions,
    RunScenarios,
};

namespace {

int RunScenarios(const std::vector<std::string>& files, Console& console) {
  if (files.empty()) {
    // With no files named there is nothing to play, so this counts as bad arguments and not as an
    // empty pass.
    return BadArguments(kRunVerb, "name at least one scenario file", console.err);
  }
  for (const std::string& file : files) {
    // A lone "-" is let through as a file name. A longer argument starting with '-', such as "-v",
    // is refused, and the message suggests writing "./-v" for a file of that name.
    if (file.size() > 1 && file[0] == '-') {
      return BadArguments(kRunVerb,
                          "unknown option '" + file +
                              "': run takes only scenario files (write ./" + file +
                              " for a file of that name)",
                          console.err);
    }
  }
  // One host, built from the default module path, is handed every file in the list.
  NativeHost host(NativeHost::DefaultModulePath());
  return standin::RunScenarioFiles(host, files, console.out, console.err, "booklet run");
}

}  // namespace
