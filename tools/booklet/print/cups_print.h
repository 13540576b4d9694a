// Printing through CUPS (libcups): the printer, whether it prints both sides,
// and a print job sent with the attributes that a booklet needs and followed
// until the scheduler has printed it. The scheduler is the one that every
// CUPS client on the machine finds (CUPS_SERVER, the client configuration),
// so nothing here names a server or a port of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/geometry.h"

// libcups's connection, for the files of print/ that speak libcups.
typedef struct _http_s http_t;

// A printer (a CUPS destination) as the command needs it.
struct CupsPrinter {
  std::string name;
  bool printsBothSides = false;  // its sides-supported holds a two-sided keyword
  std::string deviceUri;         // where the queue sends its jobs; empty when not said
  std::string media;             // its default paper's PWG name; empty when not said
};

// One print job: a PDF whose pages are the sides of the booklet, each to be
// printed one page to a side, at its own size.
struct CupsJob {
  std::string title;  // job-name, as the queue lists it
  const std::string* pdf = nullptr;
  std::string sides;  // one-sided, two-sided-short-edge or two-sided-long-edge
  std::string media;  // the sheet's PWG name, as Paper::media gives it
  int copies = 1;     // each a whole booklet
};

// How Submit sends a job: for whom, and whether it waits to be released.
struct CupsSubmission {
  std::string user;   // who asks for it (requesting-user-name); empty: this process's user
  bool held = false;  // waits, held, until it is released (job-hold-until=indefinite)
};

// What a job came to, as the scheduler told it.
struct CupsJobDone {
  int id = 0;
  std::string printer;
};

// How long the command waits for the scheduler to answer one request before
// it takes it for gone.
constexpr double kCupsAnswerSeconds = 30;

// A connection to the scheduler.
class CupsConnection {
 public:
  // Connects to the scheduler that libcups finds. Throws CommandError when it
  // cannot be reached. `answerSeconds`: how long to wait for any one answer.
  explicit CupsConnection(double answerSeconds = kCupsAnswerSeconds);
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // Returns the printer `name`, or the default one when `name` is empty.
  // Throws CommandError for a printer that is not there (naming the ones there
  // are), for no default printer, and when the scheduler does not answer.
  CupsPrinter FindPrinter(const std::string& name);

  // Returns the names of the printers that the scheduler has, sorted.
  std::vector<std::string> PrinterNames();

  // Sends the job to the printer with these attributes: `sides`,
  // print-scaling=none, fit-to-page off, number-up 1, `media`, `copies`
  // collated as whole documents, and no hold. Then follows it until the
  // scheduler says it is completed; `waiting` is called once with a line to
  // show when the job waits on a printer that is stopped. Throws CommandError
  // when the scheduler refuses the job, when it is cancelled or aborted, or
  // when the scheduler stops answering; a job that could not be sent whole
  // is cancelled, so nothing of it prints.
  CupsJobDone Print(const CupsPrinter& printer, const CupsJob& job,
                    const std::function<void(const std::string&)>& waiting = {});

  // Sends the job to the printer in one request, with the attributes that
  // Print gives it (held, when `how.held`, instead of no hold), as
  // `how.user` when it names one, and returns once the scheduler has taken
  // it whole, without following it: it prints, or waits held, as the
  // scheduler goes on. Throws CommandError when the scheduler refuses it or
  // does not answer; a job that was not taken whole is not there.
  CupsJobDone Submit(const CupsPrinter& printer, const CupsJob& job, const CupsSubmission& how);

  // The connection, for the files of print/ that speak libcups.
  http_t* Http() const;

  // Where the scheduler is, for messages: "localhost:631" or a socket's path.
  const std::string& Server() const;

 private:
  struct State;
  std::unique_ptr<State> state_;
};
