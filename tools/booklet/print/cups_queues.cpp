/*
 * Makes, lists and removes the CUPS queues whose device URI names a booklet target, and finds and
 * releases this user's held booklet jobs. AddQueue sends the queue's PPD as the request's
 * document. BookletQueues keeps the destinations that TargetOfDeviceUri recognises. HeldPasses
 * walks a Get-Jobs answer one job at a time. Every request goes over the CupsConnection's http_t.
 * Each outcome is judged by libcups's last-error state, read right after the request and before
 * any other libcups call replaces it.
 */
#include "print/cups_queues.h"

#include <cups/cups.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "base/error.h"
#include "base/words.h"
#include "print/booklet_queue.h"
#include "print/queued_job.h"

namespace {

// Prefers libcups's message for the last request; when it is null or empty, falls back to the
// generic text for the status code.
std::string LastError() {
  const char* text = cupsLastErrorString();
  return Printable(text != nullptr && *text != '\0' ? text : ippErrorString(cupsLastError()));
}

// Statuses up to IPP_STATUS_OK_EVENTS_COMPLETE are the successful ones, so anything above it
// counts as refused.
bool Refused() { return cupsLastError() > IPP_STATUS_OK_EVENTS_COMPLETE; }

void AddPrinterUri(ipp_t* request, const std::string& name) {
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/printers/%s", name.c_str());
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
}

// What the user can do when the scheduler refuses to change its queues.
std::string WhatToDo(const CupsConnection& cups) {
  // Reads the same last-error state as Refused, so the caller's failed request must be the latest
  // libcups call.
  ipp_status_t status = cupsLastError();
  if (status == IPP_STATUS_ERROR_FORBIDDEN || status == IPP_STATUS_ERROR_NOT_AUTHORIZED ||
      status == IPP_STATUS_ERROR_NOT_AUTHENTICATED) {
    return ": only a user of the lpadmin group, or root, may change the printers (sudo booklet "
           "queue ...)";
  }
  // A refusal whose text mentions device-uri is taken to mean the scheduler has no backend for the
  // booklet URI.
  if (std::strstr(LastError().c_str(), "device-uri") != nullptr) {
    return ": the scheduler at " + cups.Server() +
           " has no booklet backend (the booklet package installs it in CUPS's backend folder)";
  }
  return "";
}

}  // namespace

void AddQueue(CupsConnection& cups, const std::string& name, const std::string& deviceUri,
              const std::string& info, const std::string& ppd) {
  // CUPS-Add-Modify-Printer both creates a queue and changes an existing one of that name, so
  // running it again rewrites the queue.
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_ADD_MODIFY_PRINTER);
  AddPrinterUri(request, name);
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_URI, "device-uri", nullptr, deviceUri.c_str());
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_TEXT, "printer-info", nullptr, info.c_str());
  // The queue is made accepting and idle, so it takes jobs as soon as it exists.
  ippAddBoolean(request, IPP_TAG_PRINTER, "printer-is-accepting-jobs", 1);
  ippAddInteger(request, IPP_TAG_PRINTER, IPP_TAG_ENUM, "printer-state", IPP_PSTATE_IDLE);
  // A job whose booklet cannot be made is aborted, and says why; the queue
  // goes on with the next.
  ippAddString(request, IPP_TAG_PRINTER, IPP_TAG_NAME, "printer-error-policy", nullptr,
               "abort-job");
  // The PPD goes with the request as its document, from a file that has no
  // name (the request may be sent twice, to authenticate).
  std::FILE* file = std::tmpfile();
  // The flush puts every byte into the file before libcups reads it by descriptor, not through the
  // FILE buffer.
  if (file == nullptr || std::fwrite(ppd.data(), 1, ppd.size(), file) != ppd.size() ||
      std::fflush(file) != 0) {
    if (file != nullptr) std::fclose(file);
    ippDelete(request);
    throw CommandError("cannot keep the queue's PPD for the scheduler: " +
                       std::string(std::strerror(errno)));
  }
  // The PPD is read from the descriptor, and -1 means no output file for the answer.
  ipp_t* answer = cupsDoIORequest(cups.Http(), request, "/admin/", fileno(file), -1);
  std::fclose(file);
  // The answer is dropped unread; success or refusal comes from the last-error state checked just
  // below.
  ippDelete(answer);
  if (Refused()) {
    throw CommandError("the CUPS scheduler at " + cups.Server() + " did not make the queue " +
                       name + " (" + LastError() + ")" + WhatToDo(cups));
  }
}

std::vector<QueueOnScheduler> BookletQueues(CupsConnection& cups) {
  cups_dest_t* dests = nullptr;
  // The count is both the number of entries and what cupsFreeDests needs to release them.
  int count = cupsGetDests2(cups.Http(), &dests);
  std::vector<QueueOnScheduler> queues;
  for (int i = 0; i < count; ++i) {
    const cups_dest_t& dest = dests[i];
    const char* uri = cupsGetOption("device-uri", dest.num_options, dest.options);
    // Instances (lpoptions variants of one queue) and destinations without a device-uri are
    // skipped, so each queue appears once.
    if (dest.instance != nullptr || uri == nullptr) continue;
    try {
      std::optional<BookletTarget> target = TargetOfDeviceUri(uri);
      if (!target) continue;
      const char* info = cupsGetOption("printer-info", dest.num_options, dest.options);
      queues.push_back({dest.name, target->printer, info != nullptr ? info : ""});
    } catch (const CommandError&) {
      // A URI that TargetOfDeviceUri throws on is still listed, with no printer and the URI itself
      // in place of the info.
      queues.push_back({dest.name, "", Printable(uri)});
    }
  }
  // Every field was copied into strings, so the array can be freed before sorting.
  cupsFreeDests(count, dests);
  std::sort(queues.begin(), queues.end(),
            [](const QueueOnScheduler& a, const QueueOnScheduler& b) { return a.name < b.name; });
  return queues;
}

void RemoveQueue(CupsConnection& cups, const std::string& name) {
  ipp_t* request = ippNewRequest(IPP_OP_CUPS_DELETE_PRINTER);
  AddPrinterUri(request, name);
  ippDelete(cupsDoRequest(cups.Http(), request, "/admin/"));
  if (Refused()) {
    throw CommandError("the CUPS scheduler at " + cups.Server() + " did not remove the queue " +
                       name + " (" + LastError() + ")" + WhatToDo(cups));
  }
}

std::string CupsUserName() { return cupsUser(); }

std::vector<HeldPass> HeldPasses(CupsConnection& cups) {
  static const char* const kAttributes[] = {"job-id", "job-name", "job-state", "job-printer-uri"};
  // Asks only for this user's not-completed jobs, and only for the four attributes the loop reads.
  ipp_t* request = ippNewRequest(IPP_OP_GET_JOBS);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/");
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "printer-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippAddBoolean(request, IPP_TAG_OPERATION, "my-jobs", 1);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "which-jobs", nullptr, "not-completed");
  ippAddStrings(request, IPP_TAG_OPERATION, IPP_TAG_KEYWORD, "requested-attributes",
                std::size(kAttributes), nullptr, kAttributes);
  ipp_t* answer = cupsDoRequest(cups.Http(), request, "/");
  if (answer == nullptr) {
    throw CommandError("the CUPS scheduler at " + cups.Server() + " does not answer (" +
                       LastError() + ")");
  }
  std::vector<HeldPass> held;
  HeldPass job;
  int state = 0;
  // Closes one job. It is kept only with a nonzero id, the held state and a name ending in
  // kReleaseWords, then the fields reset for the next job.
  auto take = [&] {
    bool booklet = job.name.size() >= std::strlen(kReleaseWords) &&
                   job.name.compare(job.name.size() - std::strlen(kReleaseWords), std::string::npos,
                                    kReleaseWords) == 0;
    if (job.id != 0 && state == IPP_JSTATE_HELD && booklet) held.push_back(job);
    job = {};
    state = 0;
  };
  for (ipp_attribute_t* a = ippFirstAttribute(answer); a != nullptr; a = ippNextAttribute(answer)) {
    const char* name = ippGetName(a);
    if (name == nullptr) {
      // An unnamed attribute separates groups. The first one follows the operation attributes, so
      // take sees an empty job there and drops it, since its id is 0.
      take();
      continue;
    }
    std::string attribute = name;
    if (attribute == "job-id") job.id = ippGetInteger(a, 0);
    if (attribute == "job-state") state = ippGetInteger(a, 0);
    if (attribute == "job-name") job.name = ippGetString(a, 0, nullptr);
    if (attribute == "job-printer-uri") {
      std::string printer = ippGetString(a, 0, nullptr);
      job.printer = printer.substr(printer.rfind('/') + 1);
    }
  }
  // The last job has no separator after it, so it is closed here.
  take();
  ippDelete(answer);
  std::sort(held.begin(), held.end(),
            [](const HeldPass& a, const HeldPass& b) { return a.id < b.id; });
  return held;
}

void ReleaseJob(CupsConnection& cups, const HeldPass& pass) {
  ipp_t* request = ippNewRequest(IPP_OP_RELEASE_JOB);
  char uri[HTTP_MAX_URI];
  httpAssembleURIf(HTTP_URI_CODING_ALL, uri, sizeof uri, "ipp", nullptr, "localhost", ippPort(),
                   "/jobs/%d", pass.id);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_URI, "job-uri", nullptr, uri);
  ippAddString(request, IPP_TAG_OPERATION, IPP_TAG_NAME, "requesting-user-name", nullptr,
               cupsUser());
  ippDelete(cupsDoRequest(cups.Http(), request, "/jobs/"));
  if (Refused()) {
    throw CommandError("the CUPS scheduler at " + cups.Server() + " did not release job " +
                       std::to_string(pass.id) + " on " + pass.printer + " (" + LastError() + ")");
  }
}
