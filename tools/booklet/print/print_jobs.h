// The jobs of a print plan, made and sent: each job's booklet made in
// memory, then sent through CUPS one after another, with the user's hands
// between two passes. What `booklet print` and `booklet trial --printer`
// share.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "pdf/pdf_booklet.h"
#include "print/cups_print.h"
#include "print/print_plan.h"

// One job's booklet, made and not yet sent.
struct MadeJob {
  PlannedJob planned;
  std::string pdf;
  BookletMade made;
  std::string media;  // the sheet's PWG name, for the job's media
};

// Makes the booklet of every job of the plan from the score, with the
// booklet's own options (paper, signature, scale, gutter, creep) from
// `options` and the pass, pairing and other edge from each job. All of them
// are made before anything is sent, so that a score that cannot be made
// into a booklet prints nothing. Throws CommandError.
std::vector<MadeJob> MakeJobs(const PdfSource& score, const BookletOptions& options,
                              const PrintPlan& plan);

// How the user stopped before a job: at the end of input, or with Ctrl-C.
enum class Sent { All, StoppedBetweenPasses };

// Sends the jobs in order, each as a CUPS job named `title` (with its pass),
// `copies` whole booklets; between two of them shows the plan's words on
// `out` and waits for Enter on `in`. Each sent job gets a line on `out`.
// Returns StoppedBetweenPasses when the input ends or the user presses
// Ctrl-C at that prompt: the jobs after it are not sent. Throws CommandError.
Sent SendJobs(CupsConnection& cups, const CupsPrinter& printer, const PrintPlan& plan,
              const std::vector<MadeJob>& jobs, const std::string& title, int copies,
              std::istream& in, std::ostream& out);
