/*
 * Makes the booklet of a job that a booklet queue received, then sends its passes to the real
 * printer through CUPS. Each pass gets a name that says what the user must do before releasing it.
 * SendQueuedJob finds the printer and refuses one that is itself a booklet queue. It then plans
 * the print, makes every booklet, splits the print into runs and submits one job per planned send.
 * BookletJobName builds each name, and Cut keeps it within IPP's limit.
 */
#include "print/queued_job.h"

#include "base/error.h"
#include "print/booklet_queue.h"
#include "print/print_jobs.h"

namespace {

// IPP's longest name, in bytes.
constexpr size_t kLongestName = 255;

// Cuts `text` to at most `bytes` bytes, never inside a UTF-8 character.
std::string Cut(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  // Steps back over UTF-8 continuation bytes (top bits 10) so the cut lands where a character
  // starts. For example, with bytes = 5 and byte 5 being the second byte of a two-byte character,
  // end becomes 4. The result can be up to 3 bytes longer than `bytes` because of the "...".
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

}  // namespace

std::string BookletJobName(const std::string& title, const PlannedJob& job, bool first,
                           StackBack back, const JobRun& run) {
  // Stays empty for a job of neither pass, so the name carries no pass words.
  std::string pass = job.pass == Pass::kFirst    ? "first pass"
                     : job.pass == Pass::kSecond ? "second pass"
                                                 : "";
  // A run number of 0 means a single-run print, which gets no run words. Run 2 of 3 on its second
  // pass gives "run 2 of 3, second pass".
  if (run.number > 0) {
    pass = "run " + std::to_string(run.number) + " of " + std::to_string(run.count) +
           (pass.empty() ? "" : ", " + pass);
  }
  std::string after = ", booklet" + (pass.empty() ? "" : " (" + pass + ")");
  // The first job is sent unheld and gets no instructions. A later run's first pass asks the user
  // to clear the run before it and load paper. Every other later job asks for the stack back.
  if (!first && job.pass == Pass::kFirst && run.number > 1) {
    after += ": take run " + std::to_string(run.number - 1) + " out of the output tray, put " +
             std::to_string(run.sheets) + " sheets of paper into the tray, " + kReleaseWords;
  } else if (!first) {
    after +=
        ": put the printed stack back into the tray " + StackBackWords(back) + ", " + kReleaseWords;
  }
  std::string shown = title.empty() ? "untitled" : title;
  // The 3 covers the "..." that Cut may add. With a 60-byte `after`, the title keeps at most 192
  // bytes, and 192 + 3 + 60 = 255.
  return Cut(shown, kLongestName - after.size() - 3) + after;
}

std::vector<SentPass> SendQueuedJob(CupsConnection& cups, const QueuedJob& job,
                                    const std::function<void(const std::string&)>& progress) {
  CupsPrinter printer = cups.FindPrinter(job.profile.printer);
  // A booklet of a booklet would go round for ever.
  if (TargetOfDeviceUri(printer.deviceUri)) {
    throw CommandError(printer.name +
                       " is itself a booklet queue: a booklet queue prints on a real printer "
                       "(booklet queue add PRINTER makes one)");
  }
  PrintPlan plan = PlanPrint(job.profile, printer.name, printer.printsBothSides, {});
  progress("making the booklet of " + job.title + " for " + printer.name);
  // Every booklet is made before anything is submitted, so a document that fails here leaves
  // nothing queued.
  std::vector<MadeJob> made = MakeJobs(job.document, job.options, plan);
  // Nothing is sent on a sheet that the printer does not offer.
  OfferedPaper sheet = SheetOnThePrinter(
      printer, made.front().made.sheet,
      job.options.paper ? "BookletSheet" : "the size of the job's first page", "BookletSheet=");
  for (MadeJob& each : made) each.media = sheet.paper.media;
  RunPlan runs = PlanRuns(plan, made.front().made.signatures, job.copies, 1, job.title);
  std::vector<std::shared_ptr<const MadeJob>> documents =
      JobsOfRuns(job.document, job.options, runs, made);
  int count = static_cast<int>(runs.runs.size());
  std::vector<SentPass> sent;
  for (size_t i = 0; i < runs.sends.size(); ++i) {
    const PlannedSend& send = runs.sends[i];
    const MadeJob& document = *documents[i];
    const PrintRun& run = runs.runs[send.run];
    JobRun where;
    // With one run, `where` stays zeroed, so no name mentions runs.
    if (count > 1) where = {static_cast<int>(send.run) + 1, count, run.sheets};
    SentPass pass;
    pass.held = i > 0;
    pass.name = BookletJobName(job.title, document.planned, i == 0, plan.stackBack, where);
    CupsJob cupsJob{
        pass.name,      &document.pdf, document.made.sides,       document.planned.sides,
        document.media, run.copies,    document.planned.outputBin};
    try {
      pass.id = cups.Submit(printer, cupsJob, {job.user, pass.held}).id;
    } catch (const CommandError& e) {
      // If the first submit fails, nothing was sent and the error passes through unchanged. Later
      // failures name the last sent job, which is already waiting on the printer.
      if (sent.empty()) throw;
      throw CommandError(std::string(e.what()) + "; job " + std::to_string(sent.back().id) +
                         " on " + printer.name + " has the pass before it");
    }
    sent.push_back(pass);
    progress("sent to " + printer.name + " as job " + std::to_string(pass.id) + ": " + pass.name);
  }
  return sent;
}
