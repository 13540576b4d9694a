// Reading and writing PDF files, through libqpdf: a score's pages as a viewer
// shows them, a booklet's sides drawn from them (pdf_file.cpp), and the trial
// score (trial_pdf.cpp). Errors are thrown as CommandError (base/error.h).
//
// Those files are compiled as C++17, as libqpdf's headers need with clang,
// so this header includes nothing that C++17 lacks.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "pdf/layout.h"
#include "pdf/pdf_io.h"

// A PDF score, opened to be made into a booklet in place: the booklet's
// sides take the place of the score's own pages and draw them, so that
// nothing of the score is copied or written twice.
class ScorePdf {
 public:
  // Opens the score, as a viewer opens it (ReadScoreFile in
  // score_reading.h): a file that the library has to repair or complete, a
  // page tree that loops, a header after other bytes and a page without a
  // size (taken as US Letter) are made good, with a note each (Notes). A
  // filled form gets the appearances that its fields lack; printable
  // annotations are drawn over their pages. Throws CommandError for a file
  // that is missing, empty or not a PDF, one in which no page can be found,
  // one locked with a password, against printing or with a lock that
  // cannot be kept, and a score without pages.
  explicit ScorePdf(const PdfSource& score);
  ~ScorePdf();
  ScorePdf(const ScorePdf&) = delete;
  ScorePdf& operator=(const ScorePdf&) = delete;

  const std::string& Name() const;

  // What the score needed that a viewer would have forgiven, and that the
  // booklet made good (a repaired file, a page without a size): one line
  // each for standard error, naming the score. Empty for a sound score.
  const std::vector<std::string>& Notes() const;

  // The score's pages as a viewer shows them, the first page first.
  const std::vector<PageView>& Pages() const;

  // A page of the score on a side: its number (from 1), and the matrix that
  // draws its user space on the sheet.
  struct Drawn {
    int page;
    Matrix matrix;
  };

  // Adds a side of a `sheet`-sized sheet with these pages drawn on it; the
  // rest of it stays white. Each page of the score is drawn at most once.
  void AddSide(Size sheet, const std::vector<Drawn>& pages);

  // Writes the booklet: the sides added, in order, as its pages, without
  // the score's own pages and what refers only to them (the outline, named
  // destinations, structure, page labels, form fields): of the score's
  // catalog it keeps only what the pages need to print and what says what
  // the document is. A score locked against changes gives a booklet with
  // the same lock (encryption and permissions); with the target's
  // deterministicId, an unlocked score and the same sides give the same
  // bytes. Damage that shows only now (a page's content that cannot be
  // decoded to its end, of which what decodes is drawn; a stream that
  // cannot be read, passed on as it is) adds a note. Throws CommandError;
  // the target is then left as it was.
  void WriteBooklet(const PdfTarget& target);

 private:
  struct Document;
  std::unique_ptr<Document> document_;
};

// The pages of the trial score.
constexpr int kTrialPages = 8;

// Writes the trial score: kTrialPages A4 pages, each with its number large
// in the middle and an arrow, with the word "top", at its top edge; the
// same bytes each time. Throws CommandError when the target cannot be
// written.
void MakeTrialPdf(const PdfTarget& target);
