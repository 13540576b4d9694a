// A booklet queue: a CUPS queue that every program's Print dialog offers,
// whose backend (tools/booklet/backend/) makes the booklet of each job it is
// sent and sends it to a real printer's queue. What such a queue is made
// of, without a scheduler: its device URI, its PPD (the pages that a program
// lays out, the booklet's options, the real printer's profile), and a job's
// options read into the booklet's.
#pragma once

#include <map>
#include <optional>
#include <string>

#include "pdf/pdf_booklet.h"
#include "print/printer_profile.h"

// The scheme of a booklet queue's device URI, which is the backend's name.
inline constexpr char kBookletScheme[] = "booklet";

// The name `booklet queue add PRINTER` gives the queue: PRINTER-booklet.
std::string DefaultQueueName(const std::string& printer);

// Returns "booklet:/PRINTER", the printer's name %-escaped where a URI may
// not hold it as it is.
std::string BookletDeviceUri(const std::string& printer);

// Where a booklet queue sends its booklets.
struct BookletTarget {
  std::string printer;
  // "HOST:PORT" of the scheduler that holds the printer, when the URI names
  // one (booklet://HOST:PORT/PRINTER); empty: the one that runs the queue.
  std::string server;
};

// Returns where a device URI sends a booklet queue's booklets: nothing for
// a URI of another scheme. Throws CommandError for a booklet URI that names
// no printer.
std::optional<BookletTarget> TargetOfDeviceUri(const std::string& uri);

// What a booklet queue is made with.
struct QueueSetup {
  PrinterProfile profile;  // of the real printer (profile.printer), or the guide's defaults
  bool tried = false;      // the profile is what a trial on the printer found
  std::string pageSize;    // the default page, a PPD name (QueuePageSize)
};

// Returns the queue's PPD: every document reaches the backend as a PDF (CUPS's
// filters turn PostScript, text and images into one, and apply the job's
// page ranges); copies are left to the real printer, as whole booklets; its
// page sizes are the pages that a program lays out; its options are the
// booklet's sheet, signatures, gutter and creep; and it carries the profile.
std::string QueuePpd(const QueueSetup& setup);

// Returns the queue's default page for a printer whose default paper is the
// PWG name `media`: its PPD name when the queue offers that page, else A4.
std::string QueuePageSize(const std::string& media);

// What the backend reads of the queue's PPD.
struct QueueSettings {
  PrinterProfile profile;
  bool tried = false;
  // Each booklet option's default (*DefaultBookletSheet: A4, ...), as an
  // administrator may have changed it.
  std::map<std::string, std::string> defaults;
};

// Reads the queue's PPD; `where` names it in messages. Throws CommandError
// naming `where` when it carries no profile or a damaged one.
QueueSettings ReadQueuePpd(const std::string& where, const std::string& ppd);

// Returns the booklet's options for a job: the queue's defaults, then the
// job's own (`options`, NAME=VALUE as CUPS hands them to a backend, as
// `lp -o BookletGutter=5mm` gives them). Options that are not the booklet's
// are left to CUPS. Throws CommandError naming the option and what it takes.
BookletOptions JobBookletOptions(const QueueSettings& settings, const std::string& options);
