#include "print/cups_print.h"

#include <cups/cups.h>
#include <cups/pwg.h>

#include <algorithm>
#include <chrono>
#include <cmath>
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

// The options of every booklet job: sides and media as the job asks, and
// everything that could scale the sides or break the booklet's order set
// so that it does not, whatever defaults the queue has.
int JobOptions(const CupsJob& job, cups_option_t** options, bool held = false) {
  int count = 0;
  count = cupsAddOption("sides", job.sides.c_str(), count, options);
  count = cupsAddOption("media", job.media.c_str(), count, options);
  // Each page of the PDF is a side of the sheet, already at its size: a
  // queue's default of fitting, filling or putting pages together would
  // move the pages off the fold.
  count = cupsAddOption("print-scaling", "none", count, options);
  count = cupsAddOption("fit-to-page", "false", count, options);
  count = cupsAddOption("number-up", "1", count, options);
  count = cupsAddOption("copies", std::to_string(job.copies).c_str(), count, options);
  // Each copy a whole booklet, never copies of each sheet side by side.
  count = cupsAddOption("multiple-document-handling", "separate-documents-collated-copies", count,
                        options);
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

}  // namespace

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
    throw CommandError("no CUPS scheduler answers at " + state_->server + " (" + LastError() +
                       "): is CUPS running? (CUPS_SERVER or the client configuration names "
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

CupsPrinter CupsConnection::FindPrinter(const std::string& name) {
  // A scheduler that takes the connection and then says nothing would look
  // to libcups's lookup like one without the printer: ask it something
  // first, and take no answer for what it is.
  ipp_t* probe = ippNewRequest(IPP_OP_CUPS_GET_DEFAULT);
  ippAddString(probe, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes", nullptr,
               "printer-name");
  ipp_t* answer = cupsDoRequest(state_->http, probe, "/");
  if (answer == nullptr) {
    throw CommandError("the CUPS scheduler at " + state_->server + " does not answer (" +
                       LastError() + ")");
  }
  ippDelete(answer);
  cups_dest_t* dest =
      cupsGetNamedDest(state_->http, name.empty() ? nullptr : name.c_str(), nullptr);
  if (dest == nullptr) {
    if (LostConnection()) {
      throw CommandError("the CUPS scheduler at " + state_->server + " does not answer (" +
                         LastError() + ")");
    }
    std::vector<std::string> names = PrinterNames();
    std::string there = "the scheduler at " + state_->server + " has no printers";
    if (!names.empty()) {
      there = "the printers are";
      for (const std::string& known : names) there += " " + known + ",";
      there.back() = ' ';
      there += "(lpstat -p lists them)";
    }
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
  cupsFreeDestInfo(info);
  cupsFreeDests(1, dest);
  return printer;
}

CupsJobDone CupsConnection::Print(const CupsPrinter& printer, const CupsJob& job,
                                  const std::function<void(const std::string&)>& waiting) {
  http_t* http = state_->http;
  cups_option_t* options = nullptr;
  int count = JobOptions(job, &options);
  int id = cupsCreateJob(http, printer.name.c_str(), job.title.c_str(), count, options);
  cupsFreeOptions(count, options);
  if (id == 0 && LostConnection()) {
    throw CommandError("the CUPS scheduler at " + state_->server + " does not answer (" +
                       LastError() + ")");
  }
  if (id == 0) {
    throw CommandError("printer " + Quoted(printer.name) + " refused the job: " + LastError());
  }
  SendDocument(http, printer.name, id, job);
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
    if (now.state == IPP_JSTATE_COMPLETED) return {id, printer.name};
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
    std::this_thread::sleep_for(wait);
  }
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
  if (id == 0 && (!answered || LostConnection())) {
    throw CommandError("the CUPS scheduler at " + state_->server + " does not answer (" +
                       LastError() + ")");
  }
  if (id == 0 || cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE) {
    throw CommandError("printer " + Quoted(printer.name) + " refused the job: " + LastError());
  }
  return {id, printer.name};
}
