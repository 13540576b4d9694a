// `booklet queue`: booklet queues, CUPS queues that every program's Print
// dialog offers and that print whatever they are sent as a booklet on a
// real printer; made, listed and removed, and a held pass released.
#include <algorithm>
#include <ostream>

#include "base/error.h"
#include "command/options.h"
#include "command/verb.h"
#include "print/booklet_queue.h"
#include "print/cups_print.h"
#include "print/cups_queues.h"
#include "print/printer_profile.h"

namespace {

// The help printed for --help. Its exit statuses match kExitNo from Release and the BadArguments
// and CommandError throws in RunQueue, Add and Remove.
constexpr char kQueueHelp[] =
    "\n"
    "A booklet queue is a printer that every program's Print dialog offers:\n"
    "what it is sent (a PDF, PostScript, text or images, with the program's page\n"
    "ranges) prints as a booklet on the real printer PRINTER, as booklet print\n"
    "prints it, with the printer's profile. The dialog offers the booklet's\n"
    "sheet, signatures, gutter and creep among the printer's options (lp -o\n"
    "BookletSheet=A3 -o BookletSignature=4 -o BookletGutter=5mm -o\n"
    "BookletCreep=1mm). On a printer that prints one side at a time the first\n"
    "pass prints at once, and the second waits, held, in PRINTER's queue under\n"
    "a name that says how to put the stack back; then release it.\n"
    "\n"
    "  booklet queue  lists the booklet queues and their printers\n"
    "  add PRINTER    makes the queue PRINTER-booklet, or makes it anew (after a\n"
    "                 new trial on PRINTER); it carries PRINTER's profile, or,\n"
    "                 before a trial, the printing guide's defaults\n"
    "  remove QUEUE   removes a booklet queue\n"
    "  release        releases your oldest held pass of a booklet, once the stack\n"
    "                 is back in the tray\n"
    "\n"
    "  --name QUEUE   with add: the queue's name, instead of PRINTER-booklet\n"
    "  --help, -h     print this help\n"
    "\n"
    "Adding and removing a queue needs a user of the lpadmin group, or root;\n"
    "the booklet package installs the queue's CUPS backend. The scheduler is\n"
    "the one that every CUPS program finds (CUPS_SERVER, the client\n"
    "configuration).\n"
    "\n"
    "Exit status: 0 done; 1 release found no held pass; 2 bad arguments, no\n"
    "CUPS scheduler, no such printer or booklet queue, a printer that is itself\n"
    "a booklet queue, or a scheduler that refused.\n";

// An empty name means --name was not given. RunQueue rejects --name for any action but add, and
// Add then falls back to DefaultQueueName.
struct QueueRequest {
  std::string name;  // --name
};

Options<QueueRequest> QueueOptions() {
  return {Text("--name", "a name for the queue", &QueueRequest::name)};
}

std::vector<OptionName> QueueOptionNames() { return NamesOf(QueueOptions()); }

int RunQueue(const std::vector<std::string>& args, Console& console);

}  // namespace

extern const Verb kQueueVerb;
const Verb kQueueVerb = {
    "queue",
    "a printer in every Print dialog that prints booklets",
    "booklet queue [add PRINTER [--name QUEUE] | remove QUEUE | release]",
    kQueueHelp,
    QueueOptionNames,
    RunQueue,
};

namespace {

// CUPS keeps a queue's name to 127 characters, printable, without spaces,
// slashes, '#' or quotes.
void CheckQueueName(const std::string& name) {
  // The cast to unsigned char matters. Without it, bytes of 0x80 and above would be negative chars
  // and count as <= ' ', so every non-ASCII (UTF-8) name would be rejected. For example, "Laser
  // Jet" fails on its space (0x20), while "laser-booklet" passes.
  bool fits =
      !name.empty() && name.size() <= 127 && std::none_of(name.begin(), name.end(), [](char c) {
        auto byte = static_cast<unsigned char>(c);
        return byte <= ' ' || byte == 0x7f || c == '/' || c == '\\' || c == '#' || c == '"' ||
               c == '\'';
      });
  if (!fits) {
    throw CommandError::BadArguments(
        "'" + name +
        "' cannot name a CUPS queue: up to 127 characters, without spaces, /, \\, # "
        "or quotes");
  }
}

// Each call asks the scheduler anew for its booklet queues and searches them in order. The first
// queue with an equal name wins.
std::optional<QueueOnScheduler> FindQueue(CupsConnection& cups, const std::string& name) {
  for (const QueueOnScheduler& queue : BookletQueues(cups)) {
    if (queue.name == name) return queue;
  }
  return std::nullopt;
}

// The list covers every printer the scheduler has, booklet queues included. Callers therefore ask
// FindQueue first to tell the two kinds apart.
bool IsPrinter(CupsConnection& cups, const std::string& name) {
  std::vector<std::string> names = cups.PrinterNames();
  return std::find(names.begin(), names.end(), name) != names.end();
}

int List(Console& console) {
  CupsConnection cups;
  std::vector<QueueOnScheduler> queues = BookletQueues(cups);
  if (queues.empty()) {
    console.out << "no booklet queue at " << cups.Server()
                << ": booklet queue add PRINTER makes one\n";
  }
  for (const QueueOnScheduler& queue : queues) {
    // A booklet queue whose device names no real printer is shown with its info text instead.
    console.out << queue.name << ": prints booklets on "
                << (queue.printer.empty() ? "no printer (" + queue.info + ")" : queue.printer)
                << "\n";
  }
  return kExitDone;
}

int Add(const std::string& printerName, const QueueRequest& request, Console& console) {
  CupsConnection cups;
  CupsPrinter printer = cups.FindPrinter(printerName);
  // The target is read from the printer's device URI, so a booklet queue cannot be chained onto
  // another booklet queue.
  if (std::optional<BookletTarget> target = TargetOfDeviceUri(printer.deviceUri)) {
    throw CommandError(printer.name + " is itself a booklet queue, which prints on " +
                       target->printer + ": name the real printer, as booklet queue add " +
                       target->printer);
  }
  std::string name = request.name.empty() ? DefaultQueueName(printer.name) : request.name;
  CheckQueueName(name);
  // An existing booklet queue of this name is replaced, which is the "made anew" case. An ordinary
  // queue of the same name is refused, so add never overwrites a non-booklet printer.
  bool there = FindQueue(cups, name).has_value();
  if (!there && IsPrinter(cups, name)) {
    throw CommandError("there is a queue " + name +
                       " that is not a booklet queue: name the booklet queue another way with "
                       "--name QUEUE");
  }
  std::optional<PrinterProfile> profile = LoadProfile(printer.name);
  // Without a trial profile, the defaults depend on the printer's name and on whether it prints
  // both sides. The bool records which source was used.
  QueueSetup setup{profile ? *profile : DefaultProfile(printer.name, printer.printsBothSides),
                   profile.has_value(), QueuePageSize(printer.media)};
  // The real printer's name is forced into the profile, whatever printer the loaded profile named.
  setup.profile.printer = printer.name;
  AddQueue(cups, name, BookletDeviceUri(printer.name), "Booklets on " + printer.name,
           QueuePpd(setup));
  console.out << (there ? "made anew " : "added ") << name
              << ": every program's Print dialog offers it, and what it is sent prints as a "
                 "booklet on "
              << printer.name << "\n";
  for (const std::string& line : DescribeProfile(setup.profile))
    console.out << "  " << line << "\n";
  if (!profile) {
    console.out << "No trial on " << printer.name
                << " yet: printing as the printing guide advises; booklet trial --printer "
                << printer.name << ", then booklet queue add " << printer.name
                << " again, makes it certain.\n";
  }
  return kExitDone;
}

int Remove(const std::string& name, Console& console) {
  CupsConnection cups;
  // Both failures throw. A non-booklet printer gets the lpadmin hint; an unknown name gets a
  // pointer to the listing.
  if (!FindQueue(cups, name)) {
    if (IsPrinter(cups, name)) {
      throw CommandError(name + " is not a booklet queue: lpadmin -x " + name +
                         " removes another queue");
    }
    throw CommandError("no booklet queue " + name + " at " + cups.Server() +
                       ": booklet queue lists them");
  }
  RemoveQueue(cups, name);
  console.out << "removed " << name << "\n";
  return kExitDone;
}

int Release(Console& console) {
  CupsConnection cups;
  // Only the first pass in the list HeldPasses returns is released. Each further pass needs
  // another call, once its stack is back in the tray.
  std::vector<HeldPass> held = HeldPasses(cups);
  if (held.empty()) {
    console.out << "nothing to release: no pass of a booklet of " << CupsUserName()
                << " waits, held, at " << cups.Server() << "\n";
    // kExitNo is the status the help gives as 1 for "found no held pass".
    return kExitNo;
  }
  ReleaseJob(cups, held.front());
  console.out << "released job " << held.front().id << " on " << held.front().printer << ": "
              << held.front().name << "\n";
  if (held.size() > 1) {
    // For example, with three held passes the first is released and "2 more passes wait" is
    // printed; with two, "1 more pass waits".
    console.out << held.size() - 1 << (held.size() == 2 ? " more pass waits" : " more passes wait")
                << ": booklet queue release releases the next, once its stack is back\n";
  }
  return kExitDone;
}

int RunQueue(const std::vector<std::string>& args, Console& console) {
  QueueRequest request;
  std::vector<std::string> operands;
  ReadOptions(args, QueueOptions(), &request, &operands);
  std::string action = operands.empty() ? "" : operands[0];
  // wanted counts operands including the action itself. "add laser" and "remove q" need 2;
  // "release" or no action needs 1.
  size_t wanted = action == "add" || action == "remove" ? 2 : 1;
  if (!action.empty() && action != "add" && action != "remove" && action != "release") {
    throw CommandError::BadArguments("'" + action + "' is not add, remove or release");
  }
  if (!request.name.empty() && action != "add") {
    throw CommandError::BadArguments(
        "--name goes with add: booklet queue add PRINTER --name QUEUE");
  }
  // The !action.empty() guard skips the bare listing, where operands.size() is 0 but wanted is 1.
  // An extra operand, such as "release x", is caught by the next check instead.
  if (operands.size() < wanted && !action.empty()) {
    throw CommandError::BadArguments(action == "add"
                                         ? "add needs the printer: booklet queue add PRINTER"
                                         : "remove needs the queue: booklet queue remove QUEUE");
  }
  if (operands.size() > wanted) {
    throw CommandError::BadArguments("'" + operands[wanted] + "' is one too many");
  }
  // operands[1] exists here because the two size checks above left exactly two operands for add
  // and remove.
  if (action == "add") return Add(operands[1], request, console);
  if (action == "remove") return Remove(operands[1], console);
  if (action == "release") return Release(console);
  return List(console);
}

}  // namespace
