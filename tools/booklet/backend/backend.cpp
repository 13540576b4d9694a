#include "backend/backend.h"

#include <cups/backend.h>
#include <cups/cups.h>

#include <algorithm>
#include <charconv>
#include <fstream>
#include <istream>
#include <ostream>

#include "base/error.h"
#include "base/words.h"
#include "print/booklet_queue.h"
#include "print/queued_job.h"

namespace {

// A PPD of a booklet queue is a few kilobytes.
constexpr size_t kLargestPpd = 1u << 20;

// The most copies that a job asks for: as `booklet print` takes them.
constexpr int kMostCopies = 999;

constexpr char kUsage[] =
    "usage: booklet JOB-ID USER TITLE COPIES OPTIONS [FILE]\n"
    "  the CUPS backend of booklet queues, which CUPS runs; booklet queue add PRINTER makes one\n";

// Reads at most `limit` bytes of `in`; throws CommandError naming `what`
// when there are more, or when it cannot be read.
std::string ReadBounded(std::istream& in, size_t limit, const std::string& what,
                        const std::string& tooLong) {
  std::string bytes;
  char buffer[64 * 1024];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(in.gcount()));
    if (bytes.size() > limit) throw CommandError(what + " " + tooLong);
  }
  if (in.bad()) throw CommandError(what + " cannot be read");
  return bytes;
}

std::string ReadFile(const std::string& path, size_t limit, const std::string& what,
                     const std::string& tooLong) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw CommandError(what + " (" + path + ") cannot be read");
  return ReadBounded(in, limit, what + " (" + path + ")", tooLong);
}

// A line for the scheduler: one line, nothing that a log or a terminal
// would take for more.
std::string OneLine(std::string text) {
  std::replace(text.begin(), text.end(), '\n', ' ');
  return Printable(text);
}

int Copies(const std::string& text) {
  int copies = 0;
  auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), copies);
  if (ec != std::errc() || ptr != text.data() + text.size() || copies < 1 || copies > kMostCopies) {
    throw CommandError("copies is '" + text + "': a booklet queue prints from 1 to " +
                       std::to_string(kMostCopies) + " whole booklets");
  }
  return copies;
}

// Points libcups at the scheduler that holds the printer, when the device
// URI names one: "HOST:PORT".
void UseServer(const std::string& server) {
  size_t colon = server.rfind(':');
  std::string host = colon == std::string::npos ? server : server.substr(0, colon);
  int port = 0;
  if (colon != std::string::npos) {
    std::string digits = server.substr(colon + 1);
    auto [ptr, ec] = std::from_chars(digits.data(), digits.data() + digits.size(), port);
    if (ec != std::errc() || ptr != digits.data() + digits.size() || port < 1 || port > 65535) {
      throw CommandError("the device URI names the scheduler " + Printable(server) +
                         ", whose port is not a number from 1 to 65535");
    }
  }
  cupsSetServer(host.c_str());
  if (port != 0) ippSetPort(port);
}

// What the user reads in the queue's window when the booklet is sent.
std::string Done(const std::vector<SentPass>& sent, const std::string& printer) {
  std::string done = "printed on " + printer + " as job " + std::to_string(sent[0].id);
  if (sent.size() > 1) {
    done += "; job " + std::to_string(sent[1].id) +
            " waits, held, for the stack to be put back: release it in the print queue's "
            "window, with booklet queue release, or with lp -i " +
            std::to_string(sent[1].id) + " -H resume";
  }
  return done;
}

int Run(const std::vector<std::string>& args, const BackendEnvironment& environment,
        std::istream& in, std::ostream& err) {
  // The document first, whole: a backend that ended before it had read
  // what CUPS's filter writes would make the filter fail too, and its
  // words could take the place of the reason why.
  std::string tooLong = "is larger than " + std::to_string(kLargestDocument >> 20) +
                        " MiB, more than a booklet queue takes: make its booklet with booklet pdf";
  std::string bytes = args.size() == 6
                          ? ReadFile(args[5], kLargestDocument, "the document", tooLong)
                          : ReadBounded(in, kLargestDocument, "the document", tooLong);
  std::optional<BookletTarget> target = TargetOfDeviceUri(environment.deviceUri);
  if (!target) {
    throw CommandError("the device URI '" + environment.deviceUri + "' is not " + kBookletScheme +
                       ":/PRINTER");
  }
  if (environment.ppd.empty()) throw CommandError("the queue has no PPD (PPD is not set)");
  QueueSettings settings = ReadQueuePpd(
      environment.ppd, ReadFile(environment.ppd, kLargestPpd, "the queue's PPD", "is too long"));
  if (settings.profile.printer != target->printer) {
    throw CommandError("the queue prints on " + target->printer + " but carries the profile of " +
                       settings.profile.printer + ": booklet queue add " + target->printer +
                       " makes it anew");
  }
  QueuedJob job;
  job.title = args[2];
  job.user = args[1];
  job.copies = Copies(args[3]);
  job.options = JobBookletOptions(settings, args[4]);
  job.profile = settings.profile;
  job.document = {job.title.empty() ? "the document" : "\"" + job.title + "\"", &bytes};
  if (!target->server.empty()) UseServer(target->server);
  CupsConnection cups;
  std::vector<SentPass> sent = SendQueuedJob(
      cups, job, [&](const std::string& line) { err << "INFO: " << OneLine(line) << "\n"; });
  err << "INFO: " << OneLine(Done(sent, target->printer)) << "\n" << std::flush;
  return CUPS_BACKEND_OK;
}

}  // namespace

int RunBackend(const std::vector<std::string>& args, const BackendEnvironment& environment,
               std::istream& in, std::ostream& err) {
  // Asked for its devices (lpinfo -v): a booklet queue is made by
  // booklet queue add, never picked from a list.
  if (args.empty()) return CUPS_BACKEND_OK;
  if (args.size() != 5 && args.size() != 6) {
    err << kUsage;
    return CUPS_BACKEND_FAILED;
  }
  try {
    return Run(args, environment, in, err);
  } catch (const CommandError& e) {
    err << "ERROR: booklet: " << OneLine(e.what()) << "\n" << std::flush;
  } catch (const std::bad_alloc&) {
    err << "ERROR: booklet: not enough memory to make the booklet\n" << std::flush;
  } catch (const std::exception& e) {
    err << "ERROR: booklet: " << OneLine(e.what()) << "\n" << std::flush;
  }
  return CUPS_BACKEND_FAILED;
}
