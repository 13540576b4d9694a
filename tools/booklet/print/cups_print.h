// Printing through CUPS (libcups): the printer, whether it prints both
// sides, the papers and output bins it offers, and a print job sent with
// the attributes that a booklet needs and followed until the scheduler has
// printed it. The scheduler is the one that every CUPS client on the
// machine finds (CUPS_SERVER, the client configuration), so nothing here
// names a server or a port of its own.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "base/error.h"
#include "base/geometry.h"
#include "base/paper.h"

// libcups's connection, for the files of print/ that speak libcups.
typedef struct _http_s http_t;

// A printer (a CUPS destination) as the command needs it.
struct CupsPrinter {
  std::string name;
  bool printsBothSides = false;  // its sides-supported holds a two-sided keyword
  // The papers it offers (media-supported, media-col-database), with its
  // own names for them where it has a PPD (as `lpoptions -l` lists them).
  PrinterPapers papers;
  // Its output bins (output-bin-supported) and the one it uses by default.
  std::vector<std::string> outputBins;
  std::string outputBin;
  std::string deviceUri;  // where the queue sends its jobs; empty when not said
  std::string media;      // its default paper's PWG name; empty when not said
};

// One print job: a PDF whose pages are the sides of the booklet, each to be
// printed one page to a side, at its own size.
struct CupsJob {
  std::string title;  // job-name, as the queue lists it
  const std::string* pdf = nullptr;
  int pages = 1;          // of the PDF: the sides it prints, every one of them
  std::string sides;      // one-sided, two-sided-short-edge or two-sided-long-edge
  std::string media;      // the sheet's PWG name, as Paper::media gives it
  int copies = 1;         // each a whole booklet
  std::string outputBin;  // output-bin; empty: the printer's own choice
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

// Returns the job attributes that a booklet's job is sent with, each a name
// and its value as `lp -o NAME=VALUE` writes it: every attribute that CUPS
// and its filters honour for a PDF that could scale, turn, move, select,
// repeat, hold or add to the booklet's sides, set so that it does not,
// whatever defaults the queue has.
std::vector<std::pair<std::string, std::string>> BookletJobAttributes(const CupsJob& job);

// How long the command waits for the scheduler to answer one request before
// it takes it for gone.
constexpr double kCupsAnswerSeconds = 30;

// How following a job ended.
enum class Followed { Completed, Stopped };

// A connection to the scheduler.
class CupsConnection {
 public:
  // Connects to the scheduler that libcups finds. Throws CommandError when it
  // cannot be reached, saying whether the connection was refused (nothing
  // listens there) or not taken at all. `answerSeconds`: how long to wait
  // for any one answer.
  explicit CupsConnection(double answerSeconds = kCupsAnswerSeconds);
  ~CupsConnection();
  CupsConnection(const CupsConnection&) = delete;
  CupsConnection& operator=(const CupsConnection&) = delete;

  // Returns the printer `name`, or the default one when `name` is empty.
  // Throws CommandError for a printer that is not there (naming the ones there
  // are), for no default printer, and when the scheduler does not answer or
  // refuses the request.
  CupsPrinter FindPrinter(const std::string& name);

  // Returns true when the scheduler has a printer `name`. Throws
  // CommandError when the scheduler does not answer or refuses the request.
  bool Knows(const std::string& name);

  // Returns the names of the printers that the scheduler has, sorted.
  std::vector<std::string> PrinterNames();

  // Returns the printers in words, for a message about one that is not
  // there: "the printers are a, b (lpstat -p lists them)", or that the
  // scheduler has none.
  std::string ThePrinters();

  // Sends the job to the printer with BookletJobAttributes and no hold.
  // Returns its id. Throws CommandError when the scheduler refuses the job
  // or does not answer; a job that could not be sent whole is cancelled, so
  // nothing of it prints.
  int Send(const CupsPrinter& printer, const CupsJob& job);

  // Follows the job `id` until the scheduler says it is completed, or until
  // `stop` says to stop following it (asked between looks, a few times a
  // second): the job is then left as it is, sent. `waiting` is called once
  // with a line to show when the job waits on a printer that is stopped.
  // Throws CommandError when the job is cancelled or aborted, or when the
  // scheduler stops answering.
  Followed Follow(const CupsPrinter& printer, int id,
                  const std::function<void(const std::string&)>& waiting = {},
                  const std::function<bool()>& stop = {});

  // Sends the job and follows it to its end.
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
