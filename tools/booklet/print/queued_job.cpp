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
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end) + "...";
}

}  // namespace

std::string BookletJobName(const std::string& title, const PlannedJob& job, bool first,
                           StackBack back) {
  std::string pass = job.pass == Pass::kFirst    ? " (first pass)"
                     : job.pass == Pass::kSecond ? " (second pass)"
                                                 : "";
  std::string after = ", booklet" + pass;
  if (!first) {
    after +=
        ": put the printed stack back into the tray " + StackBackWords(back) + ", " + kReleaseWords;
  }
  std::string shown = title.empty() ? "untitled" : title;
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
  std::vector<MadeJob> made = MakeJobs(job.document, job.options, plan);
  std::vector<SentPass> sent;
  for (size_t i = 0; i < made.size(); ++i) {
    SentPass pass;
    pass.held = i > 0;
    pass.name = BookletJobName(job.title, made[i].planned, i == 0, job.profile.stackBack);
    CupsJob cupsJob{pass.name, &made[i].pdf, made[i].planned.sides, made[i].media, job.copies};
    try {
      pass.id = cups.Submit(printer, cupsJob, {job.user, pass.held}).id;
    } catch (const CommandError& e) {
      if (sent.empty()) throw;
      throw CommandError(std::string(e.what()) + "; job " + std::to_string(sent.back().id) +
                         " on " + printer.name + " has the pass before it");
    }
    sent.push_back(pass);
    progress("sent to " + printer.name + " as job " + std::to_string(pass.id) + ": " + pass.name);
  }
  return sent;
}
