// A job that a booklet queue was sent, made into a booklet and sent on to
// the real printer's queue, as `booklet print` sends it: what the booklet
// backend (tools/booklet/backend/) does with each job, free of how CUPS
// runs a backend, so that anything else that takes print jobs (a printer
// application) can call it as it is.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "pdf/pdf_booklet.h"
#include "print/cups_print.h"
#include "print/print_plan.h"
#include "print/printer_profile.h"

// The job as the queue took it.
struct QueuedJob {
  PdfSource document;      // the job's document, a PDF; named in messages by its title
  std::string title;       // the job's name, as the user's program gave it
  std::string user;        // who printed it
  int copies = 1;          // whole booklets
  BookletOptions options;  // the booklet's options: the queue's, and the job's own
  PrinterProfile profile;  // of the real printer, profile.printer
};

// A job sent to the real printer.
struct SentPass {
  int id = 0;
  std::string name;   // as the printer's queue shows it
  bool held = false;  // waits until the user releases it
};

// The words that end the name of a held pass: what `booklet queue release`
// looks for.
inline constexpr char kReleaseWords[] = "then release this job";

// Where a job stands in a print of several runs (PlanRuns), for its name.
struct JobRun {
  int number = 0;  // from 1; 0: the print is one run
  int count = 0;   // the runs of the print
  int sheets = 0;  // of paper that the run takes
};

// Returns the name of the real printer's job for one job of a plan: the
// title and "booklet", with its pass and its run; a job after the first
// also says what to do before it is released: put the stack back (`back`)
// for a second pass, take the run before out and put paper in for a later
// run's first pass. At most 255 bytes, as IPP keeps a name; a long title is
// cut, never within a character.
std::string BookletJobName(const std::string& title, const PlannedJob& job, bool first,
                           StackBack back, const JobRun& run = {});

// Makes the booklet of every job that the profile plans for the printer,
// in runs that fit its tray (PlanRuns) as `booklet print` does, all before
// anything is sent, then sends them to it as `job.user`, with the
// attributes of `booklet print` (sides, no scaling, the sheet's media,
// collated copies): the first at once, each later one held until the user
// has put the stack back (or taken a run out) and releases it. `progress` is told what is done,
// a line at a time. Throws CommandError, in the command's words: a
// document that cannot be made into a booklet (nothing is sent), a printer
// that is not there, that is itself a booklet queue or that refuses the
// job, a scheduler that does not answer; a message after a pass was sent
// names it.
std::vector<SentPass> SendQueuedJob(CupsConnection& cups, const QueuedJob& job,
                                    const std::function<void(const std::string&)>& progress);
