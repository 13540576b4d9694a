/*
 * Dispatches the booklet command line: the first argument picks a verb, help or --version, and
 * every argument after it goes to that choice. Verbs() is the one list that the synopsis, the help
 * table, name lookup and the error messages all walk, so its order is the order the user sees.
 * Help and errors go to the given streams. Each path returns its exit status directly: 0 when
 * done, 2 for bad arguments.
 */
#include "command.h"

#include <algorithm>
#include <istream>
#include <ostream>
#include <sstream>

#include "plugin_identity.h"
#include "verb.h"

// The verbs, each defined in a file of its own (order.cpp, pdf.cpp, ...).
extern const Verb kOrderVerb;
extern const Verb kPdfVerb;
extern const Verb kTrialVerb;
extern const Verb kRunVerb;
extern const Verb kPrintVerb;
extern const Verb kPrinterVerb;

// The list is a function-local static, built on the first call. It therefore holds the addresses
// of verbs defined in other files whatever order those files are initialized in.
const std::vector<const Verb*>& Verbs() {
  static const std::vector<const Verb*> verbs = {&kOrderVerb,   &kPdfVerb,   &kPrintVerb,
                                                 &kPrinterVerb, &kTrialVerb, &kRunVerb};
  return verbs;
}

namespace {

constexpr char kAbout[] =
    "\n"
    "Works out the order in which to print a score as a folded booklet, as the\n"
    "booklet plug-in does, makes the booklet of a PDF score in that order and\n"
    "prints it through CUPS as the printer's trial said, and plays the plug-in's\n"
    "user stories.\n"
    "\n";

constexpr char kHelpAndVersion[] =
    "  --help, -h   print this help; 'booklet help COMMAND' prints the help of a\n"
    "               command\n"
    "  --version    print the plug-in's version\n"
    "\n"
    "Exit status: 0 done; 1 the answer is no (the plug-in refuses the sequence,\n"
    "a scenario expectation did not hold, or the plug-in broke one of the host's\n"
    "rules); 2 the command could not do its job (bad arguments, a file that\n"
    "cannot be read or understood, a printer or print job that failed).\n";

// The width of a verb's name in the list of verbs.
constexpr size_t kNameColumn = 13;

// Returns the verbs' names joined as a sentence: "a, b, c and d" (or "or").
std::string VerbNames(const char* last) {
  std::string names;
  const std::vector<const Verb*>& verbs = Verbs();
  for (size_t i = 0; i < verbs.size(); ++i) {
    // Trace with four verbs a, b, c and d and `last` "or": i=1 and i=2 add ", ", and i=3 adds " or
    // ", giving "a, b, c or d". A single verb gets no joiner.
    if (i > 0) names += i + 1 == verbs.size() ? std::string(" ") + last + " " : ", ";
    names += verbs[i]->name;
  }
  return names;
}

std::string Synopsis() {
  std::string synopsis;
  for (const Verb* verb : Verbs()) {
    // The first line carries "usage: " and every later line an indent of the same seven
    // characters, so the synopses line up under one another.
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

int PrintHelp(const std::vector<std::string>& topics, std::ostream& out, std::ostream& err) {
  if (topics.empty()) {
    out << Synopsis() << kAbout;
    for (const Verb* verb : Verbs()) {
      std::string name = verb->name;
      // Pads each name to kNameColumn so the summaries start in one column; "order" gets 8 spaces.
      out << "  " << name << std::string(kNameColumn - name.size(), ' ') << verb->summary << "\n";
    }
    out << kHelpAndVersion;
    return 0;
  }
  // More than one topic finds no verb, so "booklet help pdf x" gets the same error as an unknown
  // name. topics[0] exists here because the empty case has already returned.
  const Verb* verb = topics.size() == 1 ? FindVerb(topics[0]) : nullptr;
  if (verb == nullptr) {
    err << "booklet help: no help on '" << topics[0] << "': name " << VerbNames("or") << "\n"
        << Synopsis();
    return 2;
  }
  out << Usage(*verb) << verb->help;
  return 0;
}

}  // namespace

std::string Usage(const Verb& verb) { return "usage: " + std::string(verb.synopsis) + "\n"; }

int BadArguments(const Verb& verb, const std::string& error, std::ostream& err) {
  err << "booklet " << verb.name << ": " << error << "\n" << Usage(verb);
  return 2;
}

int RunBooklet(const std::vector<std::string>& args, std::istream& in, std::ostream& out,
               std::ostream& err) {
  if (args.empty()) {
    err << "booklet: name a command: " << VerbNames("or") << "\n" << Synopsis();
    return 2;
  }
  const std::string& name = args.front();
  std::vector<std::string> rest(args.begin() + 1, args.end());
  if (const Verb* verb = FindVerb(name)) {
    // A help flag anywhere among a verb's arguments wins over running it, so "booklet pdf
    // score.pdf --help" prints the pdf help and does nothing else.
    if (std::any_of(rest.begin(), rest.end(), IsHelp)) return PrintHelp({name}, out, err);
    Console console{in, out, err};
    return verb->run(rest, console);
  }
  // "booklet --help pdf" and "booklet help pdf" both reach PrintHelp, with the words after them as
  // topics.
  if (IsHelp(name) || name == "help") return PrintHelp(rest, out, err);
  if (name == "--version") {
    if (!rest.empty()) {
      err << "booklet: --version takes no arguments\n" << Synopsis();
      return 2;
    }
    // The macros are string literals, joined to the text around them at compile time.
    out << "booklet (" PLUGIN_PRODUCT_NAME ") " PLUGIN_VERSION "\n";
    return 0;
  }
  err << "booklet: unknown command '" << name << "': the commands are " << VerbNames("and") << "\n"
      << Synopsis();
  return 2;
}

int RunBooklet(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  // An empty stream, so any question a verb asks meets the end of its input at once.
  std::istringstream nothing;
  return RunBooklet(args, nothing, out, err);
}
