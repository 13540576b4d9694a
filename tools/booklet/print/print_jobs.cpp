/*
 * Turns a print plan into booklet PDFs held in memory and sends them to CUPS one at a time.
 * MakeJobs makes one booklet per planned pass over the whole score. JobsOfRuns then gives each
 * send of a run plan one of those booklets, or one made for a run of some booklets, so every PDF
 * exists before SendJobs starts. SendJobs walks the sends in order: it prompts between them, sends
 * and follows each job, and records in SentJobs how far it got. SheetOnThePrinter supplies the
 * paper for the jobs, and JobIds the wording of job lists.
 */
#include "print/print_jobs.h"

#include <algorithm>
#include <istream>
#include <map>
#include <ostream>
#include <tuple>

#include "base/interrupt.h"
#include "base/words.h"

namespace {

// Waits for Enter. Returns false at the end of input or on Ctrl-C.
bool WaitForEnter(std::istream& in) { return ReadAnswer(in).has_value(); }

// Any pass other than the first or the second, that is the single pass, reads as both sides.
const char* PassWords(Pass pass) {
  return pass == Pass::kFirst    ? "first pass, the front sides"
         : pass == Pass::kSecond ? "second pass, the back sides"
                                 : "both sides";
}

std::string Sheets(int sheets) {
  return std::to_string(sheets) + (sheets == 1 ? " sheet" : " sheets");
}

}  // namespace

// Each planned job gets its own copy of the options, set to that job's pass, pairing and edge, so
// the caller's options stay as given. The PDF is written into job.pdf through the bytes target,
// before the job is moved into the list.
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

OfferedPaper SheetOnThePrinter(const CupsPrinter& printer, Size sheet, const std::string& from,
                               const std::string& option) {
  const PrinterPapers& papers = printer.papers;
  // A printer whose papers are not known gets the sheet as CUPS's table names it, with an empty
  // printer name.
  if (!papers.Known()) return {PaperOfSize(sheet), ""};
  if (std::optional<Paper> offered = OfferedSheet(papers, sheet)) {
    // The paper is offered, but its name on the printer comes only from a listed size of the same
    // sheet; otherwise the name is left empty.
    for (const OfferedPaper& known : papers.sizes) {
      if (SameSheet(known.paper.size, sheet)) return {*offered, known.name};
    }
    return {*offered, ""};
  }
  // The sheet is not offered: the error lists up to three nearest papers, as "A, B and C", and
  // suggests the first one's name, or the word SIZE when that paper has no name.
  std::vector<OfferedPaper> nearest = NearestPapers(papers, sheet, 3);
  std::string names;
  for (size_t i = 0; i < nearest.size(); ++i) {
    names += (i == 0 ? "" : i + 1 == nearest.size() ? " and " : ", ") + PaperWords(nearest[i]);
  }
  std::string pick = !nearest.empty() && !nearest[0].name.empty() ? nearest[0].name : "SIZE";
  // The size is shown short side first, so a 297 by 210 sheet reads as 210 by 297.
  Size upright{std::min(sheet.width, sheet.height), std::max(sheet.width, sheet.height)};
  // An option that ends in '=' takes the paper name straight after it; any other option takes it
  // after a space.
  throw CommandError("the booklet's sheet, " + SizeInMm(upright) + " (" + from +
                     "), is not a paper that " + printer.name +
                     " offers, and nothing is sent. The nearest it offers: " + names + "; " +
                     option + (option.back() == '=' ? "" : " ") + pick + " prints on " +
                     (nearest.size() > 1 ? "the first" : "it") + " (lpoptions -p " +
                     ShellWord(printer.name) + " -l lists them all)");
}

std::vector<std::shared_ptr<const MadeJob>> JobsOfRuns(const PdfSource& score,
                                                       const BookletOptions& options,
                                                       const RunPlan& runs,
                                                       const std::vector<MadeJob>& whole) {
  // Each whole job is wrapped once, so all sends of whole runs share one object per pass.
  std::vector<std::shared_ptr<const MadeJob>> wholeShared;
  for (const MadeJob& job : whole) wholeShared.push_back(std::make_shared<const MadeJob>(job));
  // The booklets of a run of some booklets, by the run's first booklet, its
  // count and the pass: each copy's runs print the same ones.
  std::map<std::tuple<int, int, size_t>, std::shared_ptr<const MadeJob>> parts;
  std::vector<std::shared_ptr<const MadeJob>> jobs;
  for (const PlannedSend& send : runs.sends) {
    const PrintRun& run = runs.runs[send.run];
    const MadeJob& pass = whole[send.job];
    // A run that starts at booklet 0 and covers all of the pass's signatures is the whole booklet,
    // and it is reused.
    if (run.firstBooklet == 0 && run.booklets == static_cast<int>(pass.made.signatures.size())) {
      jobs.push_back(wholeShared[send.job]);
      continue;
    }
    // The key is first booklet, count and pass index. With two copies cut into runs of booklets
    // 1–2 and 3–4, the second copy's four sends find the booklets that the first copy made.
    std::shared_ptr<const MadeJob>& part = parts[{run.firstBooklet, run.booklets, send.job}];
    if (!part) {
      BookletOptions each = options;
      each.pass = pass.planned.pass;
      each.backwards = pass.planned.backwards;
      each.otherEdge = pass.planned.otherEdge;
      each.firstBooklet = run.firstBooklet;
      each.booklets = run.booklets;
      // The part keeps the pass's planned job and media and differs only in the booklets it holds.
      auto made = std::make_shared<MadeJob>(MadeJob{pass.planned, {}, {}, pass.media});
      made->made = MakeBookletPdf(score, each, PdfTarget{.path = {}, .bytes = &made->pdf});
      part = made;
    }
    jobs.push_back(part);
  }
  return jobs;
}

SentJobs SendJobs(CupsConnection& cups, const CupsPrinter& printer, const RunPlan& runs,
                  const std::vector<std::shared_ptr<const MadeJob>>& jobs, std::istream& in,
                  std::ostream& out) {
  SentJobs sent;
  for (size_t i = 0; i < runs.sends.size(); ++i) {
    const PlannedSend& send = runs.sends[i];
    // jobs must line up with runs.sends, one entry per send, as JobsOfRuns returns them.
    const MadeJob& job = *jobs[i];
    const PrintRun& run = runs.runs[send.run];
    if (!send.before.empty()) {
      out << send.before << "\n" << std::flush;
      if (!WaitForEnter(in)) {
        out << "\n";
        sent.stopped = true;
        return sent;
      }
    }
    // This is checked again after the prompt, so a Ctrl-C during the prompt stops the print before
    // the next job.
    if (CtrlC::Pressed()) {
      sent.stopped = true;
      return sent;
    }
    CupsJob cupsJob{send.name, &job.pdf,   job.made.sides,       job.planned.sides,
                    job.media, run.copies, job.planned.outputBin};
    try {
      int id = cups.Send(printer, cupsJob);
      // A job counts as sent as soon as the scheduler takes it, before it prints, so a stop while
      // following it leaves the job pending.
      sent.sent = i + 1;
      sent.pending = id;
      Followed followed = cups.Follow(
          printer, id,
          [&](const std::string& line) {
            // Any line that Follow passes about the job marks the pending job as waiting.
            sent.pendingWaits = true;
            out << line << "\n" << std::flush;
          },
          [] { return CtrlC::Pressed(); });
      if (followed == Followed::Stopped) {
        sent.stopped = true;
        return sent;
      }
      sent.pending.reset();
      sent.pendingWaits = false;
      sent.printed.push_back(id);
    } catch (const CommandError& e) {
      sent.failure = e.what();
      sent.pending.reset();
      return sent;
    }
    // These are the sheets of one copy of the job's booklet, not multiplied by the run's copies.
    int sheets = 0;
    for (const Signature& signature : job.made.signatures) sheets += signature.sheets;
    out << "printed on " << printer.name << " (job " << sent.printed.back()
        << "): " << Sheets(sheets) << ", " << PassWords(job.planned.pass)
        << (job.planned.backwards ? ", the last sheet first" : "")
        << (run.copies > 1 ? ", " + std::to_string(run.copies) + " copies" : "")
        << (runs.runs.size() > 1 ? ", run " + std::to_string(send.run + 1) + " of " +
                                       std::to_string(runs.runs.size())
                                 : "")
        << "\n"
        << std::flush;
  }
  return sent;
}

std::string JobIds(const std::vector<int>& ids) {
  std::vector<std::string> parts;
  // Ids that follow one another by one are gathered. Three or more become a range, and two are
  // listed apart: 4, 6, 9, 10, 11 gives "jobs 4, 6 and 9 to 11", and 4, 5 gives "jobs 4 and 5".
  for (size_t i = 0; i < ids.size();) {
    size_t j = i;
    while (j + 1 < ids.size() && ids[j + 1] == ids[j] + 1) ++j;
    if (j >= i + 2) {
      parts.push_back(std::to_string(ids[i]) + " to " + std::to_string(ids[j]));
    } else {
      for (size_t k = i; k <= j; ++k) parts.push_back(std::to_string(ids[k]));
    }
    i = j + 1;
  }
  std::string text = ids.size() == 1 ? "job " : "jobs ";
  for (size_t i = 0; i < parts.size(); ++i) {
    text += (i == 0 ? "" : i + 1 == parts.size() ? " and " : ", ") + parts[i];
  }
  return text;
}
