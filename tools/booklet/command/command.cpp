/*
 * Runs the booklet command line. Dispatch picks a verb, help or --version from the first argument
 * and hands it the rest, and every failure on the way is thrown as a CommandError instead of being
 * printed where it happens. RunBooklet is the one place that catches it: it names the verb or help
 * in the message, adds the usage when the error asks for it, and returns the error's status.
 * Running out of memory and other library exceptions become a message and kExitFailed. Verbs() is
 * the single list behind the synopsis, the help table, lookups and messages.
 */
#include "command/command.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>

#include "base/error.h"
#include "base/words.h"
#include "command/verb.h"
#include "plugin_identity.h"

// The verbs, each defined in a file of its own (order.cpp, pdf.cpp, ...).
extern const Verb kOrderVerb;
extern const Verb kPdfVerb;
extern const Verb kTrialVerb;
extern const Verb kPrintVerb;
extern const Verb kPrinterVerb;
extern const Verb kQueueVerb;

// The list is a function-local static, built on the first call, so it holds the addresses of verbs
// from other files whatever order those files are initialized in.
const std::vector<const Verb*>& Verbs() {
  static const std::vector<const Verb*> verbs = {&kOrderVerb,   &kPdfVerb,   &kPrintVerb,
                                                 &kPrinterVerb, &kQueueVerb, &kTrialVerb};
  return verbs;
}

namespace {

constexpr char kAbout[] =
    "\n"
    "Works out the order in which to print a score as a folded booklet, as the\n"
    "booklet plug-in does, makes the booklet of a PDF score in that order, and\n"
    "prints it through CUPS as the printer's trial said.\n"
    "\n";

constexpr char kHelpAndVersion[] =
    "  --help, -h   print this help; 'booklet help COMMAND' prints the help of a\n"
    "               command\n"
    "  --version    print the plug-in's version\n"
    "\n"
    "Exit status: 0 done; 1 the answer is no (the plug-in refuses the sequence);\n"
    "2 the command could not do its job (bad arguments, a file that cannot be\n"
    "read, understood or written, a printer or print job that failed, a stop).\n";

// The width of a verb's name in the list of verbs.
constexpr size_t kNameColumn = 13;

// Returns the verbs' names joined as a sentence: "a, b, c and d" (or "or").
std::string VerbNames(const char* last) {
  std::string names;
  const std::vector<const Verb*>& verbs = Verbs();
  for (size_t i = 0; i < verbs.size(); ++i) {
    // Trace with four verbs a, b, c and d and `last` "and": i=1 and i=2 add ", ", and i=3 adds "
    // and ", giving "a, b, c and d".
    if (i > 0) names += i + 1 == verbs.size() ? std::string(" ") + last + " " : ", ";
    names += verbs[i]->name;
  }
  return names;
}

std::string Synopsis() {
  std::string synopsis;
  for (const Verb* verb : Verbs()) {
    // The first line carries "usage: " and every later line seven spaces, so the synopses line up.
    synopsis += (synopsis.empty() ? "usage: " : "       ") + std::string(verb->synopsis) + "\n";
  }
  return synopsis + "       booklet --help | --version\n";
}

const Verb* FindVerb(const std::string& name) {
  for (const Verb* verb : Verbs()) {
    if (name == verb->name) return verb;
  }
  return nullptr;
}

int PrintHelp(const std::vector<std::string>& topics, std::ostream& out) {
  if (topics.empty()) {
    out << Synopsis() << kAbout;
    for (const Verb* verb : Verbs()) {
      std::string name = verb->name;
      // Pads each name to kNameColumn so all the summaries start in one column.
      out << "  " << name << std::string(kNameColumn - name.size(), ' ') << verb->summary << "\n";
    }
    out << kHelpAndVersion;
    return kExitDone;
  }
  // topics is not empty here, because the empty case has returned above.
  const Verb* verb = FindVerb(topics[0]);
  if (verb == nullptr) {
    throw CommandError::BadArguments("no help on '" + topics[0] + "': name " + VerbNames("or"));
  }
  // Help takes exactly one topic; a second topic is refused, not ignored.
  if (topics.size() > 1) {
    throw CommandError::BadArguments("'" + topics[1] + "' is one too many: booklet help " +
                                     topics[0] + " prints the help of " + topics[0]);
  }
  out << Usage(*verb) << verb->help;
  return kExitDone;
}

// Runs the command; what keeps it from doing its job, it throws.
int Dispatch(const std::vector<std::string>& args, Console& console) {
  if (args.empty()) throw CommandError::BadArguments("name a command: " + VerbNames("or"));
  const std::string& name = args.front();
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (const Verb* verb = FindVerb(name)) {
    // When help is asked for among a verb's arguments, the help is printed and the verb does not
    // run.
    if (AsksForHelp(rest, verb->options())) return PrintHelp({name}, console.out);
    return verb->run(rest, console);
  }
  // "booklet --help pdf" and "booklet help pdf" both pass the words after them to PrintHelp as
  // topics.
  if (IsHelp(name) || name == "help") return PrintHelp(rest, console.out);
  if (name == "--version") {
    if (!rest.empty()) throw CommandError::BadArguments("--version takes no arguments");
    console.out << "booklet (" PLUGIN_PRODUCT_NAME ") " PLUGIN_VERSION "\n";
    return kExitDone;
  }
  throw CommandError::BadArguments("unknown command '" + name + "': the commands are " +
                                   VerbNames("and"));
}

// Returns the verb that the arguments name, if they name one.
const Verb* VerbOf(const std::vector<std::string>& args) {
  // Used only when an error is reported, to name the verb even though Dispatch has already thrown.
  return args.empty() ? nullptr : FindVerb(args.front());
}

}  // namespace

std::string Usage(const Verb& verb) { return "usage: " + std::string(verb.synopsis) + "\n"; }

int RunBooklet(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err, bool terminal) {
  Console console{in, out, err, terminal};
  try {
    return Dispatch(args, console);
  } catch (const CommandError& e) {
    // The one place where the command's errors are told. A verb's own
    // error names the verb; a bad argument is followed by its usage.
    const Verb* verb = VerbOf(args);
    // "help" and the help flags are not verbs, so VerbOf finds none. This flag names the help path
    // instead: "booklet help x" reports "booklet help: no help on 'x': ...".
    bool help = !args.empty() && (args.front() == "help" || IsHelp(args.front()));
    err << "booklet"
        << (verb   ? std::string(" ") + verb->name
            : help ? " help"
                   : "")
        << ": " << e.what() << "\n";
    // After a bad argument, the named verb's usage follows, or the whole synopsis when no verb was
    // named.
    if (e.ShowsUsage()) err << (verb ? Usage(*verb) : Synopsis());
    return e.Status();
  } catch (const std::bad_alloc&) {
    err << "booklet: not enough memory: close other programs and try again\n";
    return kExitFailed;
  } catch (const std::exception& e) {
    // A library's fault that no verb foresaw: said, not an abort.
    err << "booklet: " << Printable(e.what()) << "\n";
    return kExitFailed;
  }
}

int RunBooklet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // An empty stream, so any question a verb asks meets the end of its input at once.
  std::istringstream nothing;
  return RunBooklet(args, nothing, out, err);
}
