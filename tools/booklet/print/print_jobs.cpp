#include "print/print_jobs.h"

#include <signal.h>

#include <istream>
#include <ostream>

namespace {

// Ctrl-C at the prompt between two passes stops the command as the end of
// input does, with the words on how to send the second pass later, instead
// of killing it without a word. The handler is installed without
// SA_RESTART, so that the read waiting for Enter returns at once.
volatile sig_atomic_t interrupted = 0;

void OnInterrupt(int) { interrupted = 1; }

// Waits for Enter. Returns false at the end of input or on Ctrl-C.
bool WaitForEnter(std::istream& in) {
  struct sigaction action = {};
  struct sigaction before = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  interrupted = 0;
  sigaction(SIGINT, &action, &before);
  std::string line;
  bool entered = static_cast<bool>(std::getline(in, line));
  sigaction(SIGINT, &before, nullptr);
  return entered && interrupted == 0;
}

const char* PassWords(Pass pass) {
  return pass == Pass::kFirst    ? "first pass, the front sides"
         : pass == Pass::kSecond ? "second pass, the back sides"
                                 : "both sides";
}

}  // namespace

std::vector<MadeJob> MakeJobs(const PdfSource& score, const BookletOptions& options,
                              const PrintPlan& plan) {
  std::vector<MadeJob> jobs;
  for (const PlannedJob& planned : plan.jobs) {
    BookletOptions each = options;
    each.pass = planned.pass;
    each.backwards = planned.backwards;
    each.otherEdge = planned.otherEdge;
    MadeJob job{planned, {}, {}, {}};
    job.made = MakeBookletPdf(score, each, PdfTarget{.path = {}, .bytes = &job.pdf});
    // The paper that the user named, as CUPS's table names it; else the
    // sheet the score's pages gave.
    job.media = options.paper ? options.paper->media : PaperOfSize(job.made.sheet).media;
    jobs.push_back(std::move(job));
  }
  return jobs;
}

Sent SendJobs(CupsConnection& cups, const CupsPrinter& printer, const PrintPlan& plan,
              const std::vector<MadeJob>& jobs, const std::string& title, int copies,
              std::istream& in, std::ostream& out) {
  for (size_t i = 0; i < jobs.size(); ++i) {
    const MadeJob& job = jobs[i];
    if (i > 0) {
      out << plan.between << "\n" << std::flush;
      if (!WaitForEnter(in)) {
        out << "\n";
        return Sent::StoppedBetweenPasses;
      }
    }
    std::string name = title;
    if (job.planned.pass != Pass::kSingle) {
      name += job.planned.pass == Pass::kFirst ? " (first pass)" : " (second pass)";
    }
    CupsJob sent{name, &job.pdf, job.planned.sides, job.media, copies};
    CupsJobDone done = cups.Print(printer, sent, [&](const std::string& line) {
      out << line << "\n" << std::flush;
    });
    int sheets = 0;
    for (const Signature& signature : job.made.signatures) sheets += signature.sheets;
    out << "printed on " << printer.name << " (job " << done.id << "): " << sheets
        << (sheets == 1 ? " sheet, " : " sheets, ") << PassWords(job.planned.pass)
        << (job.planned.backwards ? " backwards" : "")
        << (copies > 1 ? ", " + std::to_string(copies) + " copies" : "") << "\n"
        << std::flush;
  }
  return Sent::All;
}
