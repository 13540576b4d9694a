#include "print/cups_print.h"

#include <cups/cups.h>
#include <cups/ppd.h>
#include <cups/pwg.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstring>
#include <optional>
#include <thread>

namespace {

// How often the command asks the scheduler how a job is getting on: soon
// after it is sent, as a short job is done in a moment, then less and less
// often while a long one prints.
constexpr auto kFirstLook = std::chrono::milliseconds(10);
constexpr auto kLongestWait = std::chrono::milliseconds(500);

// The document is sent in pieces of this size.
constexpr size_t kPieceBytes = 64 * 1024;

// What the scheduler is asked about a job that it is printing.
const char* const kJobStateAttributes[] = {"job-state", "job-state-reasons", "job-state-message",
                                           "job-printer-state-message", "job-printer-uri"};

// libcups calls this when an answer is later than the connection's timeout:
// 0 gives up the request, which then fails as a lost connection would.
int GiveUp(http_t*, void*) { return 0; }

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

std::string LastError() {
  const char* text = cupsLastErrorString();
  return text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError());
}

// A request that came back without an answer from the scheduler, as opposed
// to one the scheduler answered with a refusal.
bool LostConnection() {
  ipp_status_t status = cupsLastError();
  return status == IPP_STATUS_ERROR_SERVICE_UNAVAILABLE || status == IPP_STATUS_ERROR_INTERNAL;
}

// A request that the scheduler refused to take from this user at all.
bool Forbidden() {
  ipp_status_t status = cupsLastError();
  return status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
         status == IPP_STATUS_ERROR_NOT_AUTHENTICATED;
}

// The error for a request that the scheduler did not answer, or refused.
CommandError NoAnswer(const std::string& server) {
  if (Forbidden()) {
    return CommandError("the CUPS scheduler at " + server + " refuses the command's requests (" +
                        LastError() + "): its configuration does not let this user print there");
  }
  return CommandError("the CUPS scheduler at " + server + " does not answer (" + LastError() + ")");
}

// Why no connection could be made to the scheduler at `host` (a name or
// address, or a socket's path) and `port`, in words: libcups says only
// "Host is down", also of a port where nothing listens.
std::string WhyNoConnection(const char* host, int port, int milliseconds) {
  std::string where = host[0] == '/' ? host : std::string(host) + ":" + std::to_string(port);
  http_addrlist_t* addresses = httpAddrGetList(host, AF_UNSPEC, std::to_string(port).c_str());
  if (addresses == nullptr) return where + " is not a host name that this machine knows";
  int error = ETIMEDOUT;
  for (http_addrlist_t* a = addresses; a != nullptr && error != 0; a = a->next) {
    int fd = socket(httpAddrFamily(&a->addr), SOCK_STREAM, 0);
    if (fd < 0) continue;
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    if (connect(fd, reinterpret_cast<const sockaddr*>(&a->addr),
                static_cast<socklen_t>(httpAddrLength(&a->addr))) == 0) {
      error = 0;
    } else if (errno == EINPROGRESS) {
      pollfd wait = {fd, POLLOUT, 0};
      if (poll(&wait, 1, milliseconds) > 0) {
        socklen_t length = sizeof error;
        getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length);
      } else {
        error = ETIMEDOUT;
      }
    } else {
      error = errno;
    }
    close(fd);
  }
  httpAddrFreeList(addresses);
  if (error == ECONNREFUSED || error == ENOENT) {
    return "no CUPS scheduler runs at " + where + ": it refuses the connection (" +
           std::strerror(error) + "), nothing listens there";
  }
  if (error == ETIMEDOUT) {
    return "no CUPS scheduler answers at " + where + ": the connection was not taken within " +
           std::to_string(milliseconds / 1000) + " seconds";
  }
  if (error == 0) return "the CUPS scheduler at " + where + " took the connection only later";
  return "no CUPS scheduler can be reached at " + where + " (" + std::strerror(error) + ")";
}

// The options of a booklet's job: BookletJobAttributes, and no hold, or
// held for the user to release.
int JobOptions(const CupsJob& job, cups_option_t** options, bool held = false) {
  int count = 0;
  for (const auto& [name, value] : BookletJobAttributes(job)) {
    count = cupsAddOption(name.c_str(), value.c_str(), count, options);
  }
  // The command follows the job to its end: a queue that holds new jobs
  // would keep it waiting for nobody. A job sent held waits for the user.
  count = cupsAddOption("job-hold-until", held ? "indefinite" : "no-hold", count, options);
  return count;
}

// Sends the job's document, whole: a job that could not get all of it is
// cancelled, since half a booklet is paper thrown away. Throws CommandError.
void SendDocument(http_t* http, const std::string& printer, int id, const CupsJob& job) {
  const char* name = printer.c_str();
  auto cancel = [&](const std::string& what) {
    std::string why = LastError();
    cupsCancelJob2(http, name, id, 0);
    throw CommandError("job " + std::to_string(id) + " on " + Quoted(printer) + " " + what + " (" +
                       why + "): it was cancelled, nothing of it prints");
  };
  if (cupsStartDocument(http, name, id, job.title.c_str(), CUPS_FORMAT_PDF, 1) !=
      HTTP_STATUS_CONTINUE) {
    cancel("could not be sent");
  }
  const std::string& pdf = *job.pdf;
  for (size_t at = 0; at < pdf.size(); at += kPieceBytes) {
    size_t length = std::min(kPieceBytes, pdf.size() - at);
    if (cupsWriteRequestData(http, pdf.data() + at, length) != HTTP_STATUS_CONTINUE) {
      cancel("could not be sent whole");
    }
  }
  if (cupsFinishDocument(http, name) > IPP_STATUS_OK_EVENTS_COMPLETE) cancel("was refused");
}

// How a job is getting on, as the scheduler tells it.
struct JobState {
  int state = 0;         // IPP_JSTATE_...; 0 when the scheduler does not say
  bool failed = false;   // its filters failed: it stopped and stays stopped
  bool waiting = false;  // on a stopped printer, or held
  std::string said;      // ": " and the scheduler's message, if any
  std::string printer;   // the printer's URI, as the scheduler names it
};

// Returns the job's state; nothing when the scheduler does not answer.
std::optional<JobState> ReadJobState(http_t* http, int id) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%d", id);
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOB_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kJobStateAttributes), nullptr, kJobStateAttributes);
  ipp_t* answer = cupsDoRequest(http, request, "/");
  if (answer == nullptr || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    ippDelete(answer);
    return std::nullopt;
  }
  JobState job;
  job.state = ippGetInteger(ippFindAttribute(answer, "job-state", IPP_TAG_ENUM), 0);
  ipp_attribute_t* reasons = ippFindAttribute(answer, "job-state-reasons", IPP_TAG_KEYWORD);
  auto reason = [&](const char* keyword) {
    return reasons != nullptr && ippContainsString(reasons, keyword);
  };
  job.failed = reason("job-completed-with-errors") || reason("aborted-by-system");
  job.waiting =
      reason("printer-stopped") || job.state == IPP_JSTATE_STOPPED || job.state == IPP_JSTATE_HELD;
  for (const char* attribute : {"job-state-message", "job-printer-state-message"}) {
    const char* message =
        ippGetString(ippFindAttribute(answer, attribute, IPP_TAG_TEXT), 0, nullptr);
    if (job.said.empty() && message != nullptr && *message != '\0') {
      job.said = std::string(": ") + message;
    }
  }
  const char* printer =
      ippGetString(ippFindAttribute(answer, "job-printer-uri", IPP_TAG_URI), 0, nullptr);
  if (printer != nullptr) job.printer = printer;
  ippDelete(answer);
  return job;
}

// Returns true when the printer is stopped (an operator paused it, or it
// failed): a job pending there waits for nobody knows how long.
bool PrinterStopped(http_t* http, const std::string& uri) {
  if (uri.empty()) return false;
  ipp_t* request = ippNewRequest(IPP_OP_GET_PRINTER_ATTRIBUTES);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-state");
  ipp_t* answer = cupsDoRequest(http, request, "/");
  bool stopped = ippGetInteger(ippFindAttribute(answer, "printer-state", IPP_TAG_ENUM), 0) ==
                 IPP_PSTATE_STOPPED;
  ippDelete(answer);
  return stopped;
}

// The papers of the printer's PPD, by the names that `lpoptions -l` lists,
// with their sizes: the names a user reads and gives to --paper. Nothing
// for a printer without a PPD.
std::vector<std::pair<std::string, Size>> PpdPapers(http_t* http, const char* printer) {
  std::vector<std::pair<std::string, Size>> papers;
  // libcups gives a printer's own names of its papers only through its PPD,
  // an interface it keeps for drivers; its destinations speak PWG names.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
  const char* file = cupsGetPPD2(http, printer);
  if (file == nullptr) return papers;
  ppd_file_t* ppd = ppdOpenFile(file);
  unlink(file);
  if (ppd == nullptr) return papers;
  if (ppd_option_t* sizes = ppdFindOption(ppd, "PageSize")) {
    for (int i = 0; i < sizes->num_choices; ++i) {
      const char* name = sizes->choices[i].choice;
      ppd_size_t* size = ppdPageSize(ppd, name);
      if (size != nullptr && size->width > 0 && size->length > 0) {
        papers.push_back({name, {size->width, size->length}});
      }
    }
  }
  ppdClose(ppd);
#pragma GCC diagnostic pop
  return papers;
}

// The papers that the printer offers: media-supported, the sizes of its
// media-col-database that it lists nowhere else, and its PPD's names.
PrinterPapers ReadPapers(http_t* http, cups_dest_t* dest, cups_dinfo_t* info) {
  PrinterPapers papers;
  constexpr double kPointsPerHundredth = kPointsPerMm / 100;
  auto add = [&](const std::string& media, Size size) {
    papers.sizes.push_back({{media, size}, ShortPaperName(media)});
  };
  ipp_attribute_t* supported = cupsFindDestSupported(http, dest, info, CUPS_MEDIA);
  for (int i = 0; i < ippGetCount(supported); ++i) {
    const char* keyword = ippGetString(supported, i, nullptr);
    const pwg_media_t* entry = keyword != nullptr ? pwgMediaForPWG(keyword) : nullptr;
    if (entry == nullptr || entry->width <= 0 || entry->length <= 0) continue;
    Size size{entry->width * kPointsPerHundredth, entry->length * kPointsPerHundredth};
    std::string name = keyword;
    if (name.rfind("custom_min_", 0) == 0) {
      papers.smallestCustom = size;
    } else if (name.rfind("custom_max_", 0) == 0) {
      papers.largestCustom = size;
    } else {
      add(name, size);
    }
  }
  if (!papers.smallestCustom || !papers.largestCustom) {
    papers.smallestCustom.reset();
    papers.largestCustom.reset();
  }
  int count = cupsGetDestMediaCount(http, dest, info, CUPS_MEDIA_FLAGS_DEFAULT);
  for (int i = 0; i < count; ++i) {
    cups_size_t entry;
    if (!cupsGetDestMediaByIndex(http, dest, info, i, CUPS_MEDIA_FLAGS_DEFAULT, &entry)) continue;
    if (entry.width <= 0 || entry.length <= 0) continue;
    Size size{entry.width * kPointsPerHundredth, entry.length * kPointsPerHundredth};
    if (!OfferedSheet({papers.sizes, std::nullopt, std::nullopt}, size)) {
      add(PaperOfSize(size).media, size);
    }
  }
  // The PPD's names stand for the papers of their sizes: the first name of
  // a size becomes its name, and every other one names it too.
  for (const auto& named : PpdPapers(http, dest->name)) {
    const std::string& name = named.first;
    Size size = named.second;
    auto same = std::find_if(papers.sizes.begin(), papers.sizes.end(),
                             [&](const OfferedPaper& o) { return SameSheet(o.paper.size, size); });
    if (same == papers.sizes.end()) {
      papers.sizes.push_back({PaperOfSize(size), name});
    } else if (same->name.empty() || same->name == name) {
      same->name = name;
    } else if (!PrinterPaperNamed(papers, name)) {
      papers.sizes.push_back({same->paper, name});
    }
  }
  return papers;
}

}  // namespace

std::vector<std::pair<std::string, std::string>> BookletJobAttributes(const CupsJob& job) {
  // Each page of the PDF is a side of the sheet, already at its size and in
  // its order, and its copies are whole booklets. The list is that of the
  // job template attributes of IPP (RFC 8011 section 5.2; number-up-layout,
  // page-border, mirror, fit-to-page and the others are CUPS's own, from its
  // page "Command-Line Printing and Options") that CUPS hands a queue's
  // filters, as cups-filters' pdftopdf reads them for every PDF job
  // (getParameters in filter/pdftopdf/pdftopdf.cc): each set to the value
  // that leaves the sides as they are. The order in which a printer hands
  // out its sheets (page-delivery, outputorder) is left to the printer and
  // its driver: the trial finds it, and prints with it.
  std::vector<std::pair<std::string, std::string>> attributes = {
      {"sides", job.sides},
      {"media", job.media},
      // Every side, each once, whatever pages or page set a queue selects.
      {"page-ranges", "1-" + std::to_string(std::max(job.pages, 1))},
      {"page-set", "all"},
      // One side to a sheet's side, not fitted, filled, cropped or moved:
      // that would move the pages off the fold.
      {"number-up", "1"},
      {"number-up-layout", "lrtb"},
      {"page-border", "none"},
      {"print-scaling", "none"},
      {"fit-to-page", "false"},
      {"fitplot", "false"},
      {"fill", "false"},
      {"crop-to-fit", "false"},
      {"position", "center"},
      // Turned as the printer turns a landscape page onto its sheet, the
      // same for every side, never mirrored.
      {"orientation-requested", "3"},
      {"landscape", "false"},
      {"mirror", "false"},
      // A booklet of the booklet would put four pages on each side.
      {"booklet", "off"},
      // A banner sheet would lie in the stack between two passes, and a
      // staple or a punched hole would go through the fold's pages.
      {"job-sheets", "none"},
      {"finishings", "3"},
      // Each copy a whole booklet, never copies of each sheet side by side.
      {"copies", std::to_string(job.copies)},
      {"multiple-document-handling", "separate-documents-collated-copies"},
  };
  // The output bin, only where the profile names one: a printer that has
  // only one is left to its own.
  if (!job.outputBin.empty()) attributes.push_back({"output-bin", job.outputBin});
  return attributes;
}

struct CupsConnection::State {
  http_t* http = nullptr;
  std::string server;
};

CupsConnection::CupsConnection(double answerSeconds) : state_(std::make_unique<State>()) {
  const char* host = cupsServer();
  state_->server = host[0] == '/' ? host : std::string(host) + ":" + std::to_string(ippPort());
  int milliseconds = static_cast<int>(answerSeconds * 1000);
  state_->http =
      httpConnect2(host, ippPort(), nullptr, AF_UNSPEC, cupsEncryption(), 1, milliseconds, nullptr);
  if (state_->http == nullptr) {
    throw CommandError(WhyNoConnection(host, ippPort(), milliseconds) +
                       "; is CUPS running? (CUPS_SERVER or the client configuration names "
                       "another scheduler)");
  }
  httpSetTimeout(state_->http, answerSeconds, GiveUp, nullptr);
}

CupsConnection::~CupsConnection() {
  if (state_->http != nullptr) httpClose(state_->http);
}

const std::string& CupsConnection::Server() const { return state_->server; }

http_t* CupsConnection::Http() const { return state_->http; }

std::vector<std::string> CupsConnection::PrinterNames() {
  cups_dest_t* dests = nullptr;
  int count = cupsGetDests2(state_->http, &dests);
  std::vector<std::string> names;
  for (int i = 0; i < count; ++i) {
    if (dests[i].instance == nullptr) names.push_back(dests[i].name);
  }
  cupsFreeDests(count, dests);
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return names;
}

std::string CupsConnection::ThePrinters() {
  std::vector<std::string> names = PrinterNames();
  if (names.empty()) return "the scheduler at " + state_->server + " has no printers";
  std::string there = "the printers are";
  for (const std::string& known : names) there += " " + known + ",";
  there.back() = ' ';
  return there + "(lpstat -p lists them)";
}

namespace {

// Asks the scheduler something first: one that takes the connection and
// then says nothing would look to libcups's lookup like one without the
// printer. Throws CommandError when it does not answer.
void Probe(http_t* http, const std::string& server) {
  ipp_t* probe = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(probe, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ipp_t* answer = cupsDoRequest(http, probe, "/");
  bool forbidden = Forbidden();
  ippDelete(answer);
  if (answer == nullptr || forbidden) throw NoAnswer(server);
}

}  // namespace

bool CupsConnection::Knows(const std::string& name) {
  Probe(state_->http, state_->server);
  cups_dest_t* dest = cupsGetNamedDest(state_->http, name.c_str(), nullptr);
  if (dest == nullptr && (LostConnection() || Forbidden())) throw NoAnswer(state_->server);
  cupsFreeDests(dest != nullptr ? 1 : 0, dest);
  return dest != nullptr;
}

CupsPrinter CupsConnection::FindPrinter(const std::string& name) {
  Probe(state_->http, state_->server);
  cups_dest_t* dest =
      cupsGetNamedDest(state_->http, name.empty() ? nullptr : name.c_str(), nullptr);
  if (dest == nullptr) {
    if (LostConnection() || Forbidden()) throw NoAnswer(state_->server);
    std::string there = ThePrinters();
    if (name.empty()) {
      throw CommandError("there is no default printer: name one with --printer NAME; " + there);
    }
    throw CommandError("no printer " + Quoted(name) + " at " + state_->server + ": " + there);
  }
  CupsPrinter printer;
  printer.name = dest->name;
  cups_dinfo_t* info = cupsCopyDestInfo(state_->http, dest);
  if (info == nullptr) {
    cupsFreeDests(1, dest);
    throw CommandError("the CUPS scheduler at " + state_->server + " does not say what printer " +
                       Quoted(printer.name) + " can do (" + LastError() + ")");
  }
  if (const char* uri = cupsGetOption("device-uri", dest->num_options, dest->options)) {
    printer.deviceUri = uri;
  }
  if (const char* media = cupsGetOption("media", dest->num_options, dest->options)) {
    printer.media = media;
  }
  ipp_attribute_t* sides = cupsFindDestSupported(state_->http, dest, info, CUPS_SIDES);
  printer.printsBothSides =
      sides != nullptr && (ippContainsString(sides, CUPS_SIDES_TWO_SIDED_PORTRAIT) ||
                           ippContainsString(sides, CUPS_SIDES_TWO_SIDED_LANDSCAPE));
  printer.papers = ReadPapers(state_->http, dest, info);
  ipp_attribute_t* bins = cupsFindDestSupported(state_->http, dest, info, "output-bin");
  for (int i = 0; i < ippGetCount(bins); ++i) {
    if (const char* bin = ippGetString(bins, i, nullptr)) printer.outputBins.push_back(bin);
  }
  const char* bin =
      ippGetString(cupsFindDestDefault(state_->http, dest, info, "output-bin"), 0, nullptr);
  if (bin != nullptr) printer.outputBin = bin;
  cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return printer;
}

int CupsConnection::Send(const CupsPrinter& printer, const CupsJob& job) {
  http_t* http = state_->http;
  cups_option_t* options = nullptr;
  int count = JobOptions(job, &options);
  int id = cupsCreateJob(http, printer.name.c_str(), job.title.c_str(), count, options);
  cupsFreeOptions(count, options);
  // A job refused to this user is the printer's refusal, said below.
  if (id == 0 && LostConnection()) throw NoAnswer(state_->server);
  if (id == 0) {
    throw CommandError("printer " + Quoted(printer.name) + " refused the job: " + LastError());
  }
  SendDocument(http, printer.name, id, job);
  return id;
}

Followed CupsConnection::Follow(const CupsPrinter& printer, int id,
                                const std::function<void(const std::string&)>& waiting,
                                const std::function<bool()>& stop) {
  http_t* http = state_->http;
  std::string which = "job " + std::to_string(id) + " on " + Quoted(printer.name);
  bool told = false;
  for (auto wait = kFirstLook;; wait = std::min(2 * wait, kLongestWait)) {
    std::optional<JobState> read = ReadJobState(http, id);
    if (!read) {
      throw CommandError("the CUPS scheduler at " + state_->server + " stopped answering while " +
                         which + " was printing (" + LastError() + "): lpstat -W all -o " +
                         printer.name + " tells whether it printed");
    }
    const JobState& now = *read;
    if (now.state == IPP_JSTATE_COMPLETED) return Followed::Completed;
    if (now.state == IPP_JSTATE_CANCELED) throw CommandError(which + " was cancelled" + now.said);
    if (now.state == IPP_JSTATE_ABORTED || (now.state == IPP_JSTATE_STOPPED && now.failed)) {
      // Cancelled, so that nobody restarts half a booklet later.
      if (now.state == IPP_JSTATE_STOPPED) cupsCancelJob2(http, printer.name.c_str(), id, 0);
      throw CommandError(which + " was aborted by the scheduler" + now.said);
    }
    if (now.state == 0) {
      throw CommandError("the CUPS scheduler at " + state_->server + " lost " + which);
    }
    if (!told && waiting &&
        (now.waiting || (now.state == IPP_JSTATE_PENDING && PrinterStopped(http, now.printer)))) {
      told = true;
      waiting(which + " waits: the printer is stopped or the job is held (cupsenable " +
              printer.name + " starts the printer, lpstat -o " + printer.name + " shows the job)");
    }
    if (stop && stop()) return Followed::Stopped;
    std::this_thread::sleep_for(wait);
  }
}

CupsJobDone CupsConnection::Print(const CupsPrinter& printer, const CupsJob& job,
                                  const std::function<void(const std::string&)>& waiting) {
  int id = Send(printer, job);
  Follow(printer, id, waiting);
  return {id, printer.name};
}

CupsJobDone CupsConnection::Submit(const CupsPrinter& printer, const CupsJob& job,
                                   const CupsSubmission& how) {
  http_t* http = state_->http;
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", printer.name.c_str());
  // One Print-Job: the scheduler takes it, document and all, from anyone
  // that may print there, and a request cut short leaves no job behind.
  ipp_t* request = ippNewRequest(IPP_OP_PRINT_JOB);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               how.user.empty() ? cupsUser() : how.user.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "job-name", nullptr, job.title.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_MIMETYPE, "document-format", nullptr,
               CUPS_FORMAT_PDF);
  cups_option_t* options = nullptr;
  int count = JobOptions(job, &options, how.held);
  cupsEncodeOptions2(request, count, options, IPP_TAG_OPERATION);
  cupsEncodeOptions2(request, count, options, IPP_TAG_JOB);
  cupsFreeOptions(count, options);
  const std::string& pdf = *job.pdf;
  // The length is that of the whole body: the request, then the document.
  http_status_t status = cupsSendRequest(http, request, "/", ippLength(request) + pdf.size());
  for (size_t at = 0; status == HTTP_STATUS_CONTINUE && at < pdf.size(); at += kPieceBytes) {
    status = cupsWriteRequestData(http, pdf.data() + at, std::min(kPieceBytes, pdf.size() - at));
  }
  ipp_t* answer = cupsGetResponse(http, "/");
  ippDelete(request);
  bool answered = answer != nullptr;
  int id = ippGetInteger(ippFindAttribute(answer, "job-id", IPP_TAG_INTEGER), 0);
  ippDelete(answer);
  // A job refused to this user is the printer's refusal, said below.
  if (id == 0 && (!answered || LostConnection())) throw NoAnswer(state_->server);
  if (id == 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    throw CommandError("printer " + Quoted(printer.name) + " refused the job: " + LastError());
  }
  return {id, printer.name};
}
