// The CUPS backend `booklet`, behind every booklet queue: the plumbing
// between the scheduler and SendQueuedJob (print/queued_job.h), which makes
// the booklet and sends it on. CUPS runs it, as its unprivileged user, as
//
//   booklet JOB-ID USER TITLE COPIES OPTIONS [FILE]
//
// with the queue's device URI (booklet:/PRINTER) in DEVICE_URI and its PPD
// in PPD; the job's document, which CUPS's filters have made a PDF, is the
// file FILE or standard input. Without arguments it lists no devices: a
// booklet queue is made by `booklet queue add PRINTER`.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

// What the scheduler gives the backend besides its arguments.
struct BackendEnvironment {
  std::string deviceUri;  // DEVICE_URI
  std::string ppd;        // PPD: the queue's PPD file
};

// The longest document that the backend takes, in bytes: a score of
// thousands of pages is a few tens of megabytes, and each pass's booklet is
// made in memory beside it.
inline constexpr size_t kLargestDocument = 256u << 20;

// Runs the backend on the arguments after the program's name. Tells the
// scheduler what it does in INFO: lines on `err`, and what went wrong in
// ERROR: lines, which become the job's state message and go to CUPS's log.
// Returns the exit status: CUPS_BACKEND_OK when the booklet was sent;
// CUPS_BACKEND_FAILED when it could not be (the queue aborts the job, and
// nothing of it is printed); with no arguments, CUPS_BACKEND_OK.
int RunBackend(const std::vector<std::string>& args, const BackendEnvironment& environment,
               std::istream& in, std::ostream& err);
