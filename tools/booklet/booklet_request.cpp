/*
 * Builds the table of options that shape a booklet and then makes it. Each table entry pairs a
 * flag with the words that say what it allows, and a parser that writes into BookletOptions and
 * returns false to refuse the text. TakeScore checks the operands left over after the options.
 * MakeRequestedBooklet passes the score and options to MakeBookletPdf and reports its notes on
 * `err`.
 */
#include "booklet_request.h"

#include <ostream>

#include "paper.h"

namespace {

// A width in millimetres, kept in points.
Option<BookletOptions> Width(const char* name, double BookletOptions::*field) {
  // The width is parsed in millimetres and stored in points, so every later step works in one
  // unit; a refused text leaves the field as it was.
  return {name, kMarginMm.Allowed(), [field](const std::string& text, BookletOptions& o) {
            std::optional<double> mm = kMarginMm.Parse(text);
            if (mm) o.*field = *mm * kPointsPerMm;
            return mm.has_value();
          }};
}

}  // namespace

Options<BookletOptions> BookletOptionTable() {
  using O = BookletOptions;
  return {
      PassOption(&O::pass),
      Flag("--backwards", &O::backwards),
      Whole("--signature", kSheetsEach, &O::sheetsEach),
      {"--paper", kPapersAllowed,
       [](const std::string& text, O& o) {
         // A name that is refused leaves the field empty, and the parse fails in the same step.
         o.paper = NamedPaper(text);
         return o.paper.has_value();
       }},
      {"--scale", "fit or 1",
       [](const std::string& text, O& o) {
         o.ownSize = text == "1";
         return text == "fit" || text == "1";
       }},
      Width("--gutter", &O::gutter),
      Width("--creep", &O::creep),
      Flag("--other-edge", &O::otherEdge),
  };
}

bool TakeScore(const std::vector<std::string>& operands, std::string* score, std::string* error) {
  if (operands.size() == 1) {
    *score = operands[0];
    return true;
  }
  *error = operands.empty() ? "name the score: a PDF file"
                            : "name one score, not " + std::to_string(operands.size()) + " ('" +
                                  operands[1] + "' is one too many)";
  return false;
}

BookletMade MakeRequestedBooklet(const BookletRequest& request, const PdfTarget& target,
                                 const char* verb, std::ostream& err) {
  BookletMade made = MakeBookletPdf({request.score}, request.options, target);
  for (const std::string& note : made.notes) err << "booklet " << verb << ": " << note << "\n";
  // kSheetsEach starts at 1, so a sheetsEach of 0 can only mean that no --signature was given. The
  // score then folds as one booklet, and the first signature's sheet count tells how thick that
  // booklet is.
  if (request.options.sheetsEach == 0) err << ThickBookletNote(made.signatures[0].sheets);
  return made;
}
