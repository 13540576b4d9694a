/*
 * Reads what the booklet-making verbs share, then makes the booklet. The option table's entries
 * each parse one flag into BookletOptions, TakeScore finds the one score among the operands, and
 * ScoreSource opens that score as a file or from standard input. Errors leave as CommandError
 * exceptions, not return values. MakeRequestedBooklet ties these together and keeps the bytes of
 * standard input alive while MakeBookletPdf reads them; ScaleWords and PagesOnASide turn a side's
 * scales into the words of messages.
 */
#include "command/booklet_request.h"

#include <istream>
#include <iterator>
#include <ostream>
#include <sstream>

#include "base/error.h"
#include "base/paper.h"

namespace {

// A width in millimetres, kept in points.
Option<BookletOptions> Width(const char* name, double BookletOptions::*field) {
  return {name, kMarginMm.Allowed(), [field](const std::string& text, BookletOptions& o) {
            std::optional<double> mm = kMarginMm.Parse(text);
            if (mm) o.*field = *mm * kPointsPerMm;
            return mm.has_value();
          }};
}

std::string Percent(double scale) {
  std::ostringstream text;
  // Sets three significant digits, not three decimals: 0.7071 prints as 70.7%, and 0.5 prints as
  // 50% because the default float format drops trailing zeros.
  text.precision(3);
  text << scale * 100 << "%";
  return text.str();
}

}  // namespace

std::string ScaleWords(const ScaleRange& scales) {
  // Equal ends mean every page has one scale, so a single percentage is said.
  return scales.smallest == scales.largest
             ? Percent(scales.smallest)
             : Percent(scales.smallest) + " to " + Percent(scales.largest);
}

std::string PagesOnASide(const std::optional<ScaleRange>& scales) {
  if (!scales) return "left white: the score has no page on the sides of this pass";
  return "two pages of the score on it at " + ScaleWords(*scales);
}

Options<BookletOptions> BookletOptionTable() {
  using O = BookletOptions;
  return {
      PassOption(&O::pass),
      Flag("--backwards", &O::backwards),
      Whole("--signature", kSheetsEach, &O::sheetsEach),
      {"--paper", kPapersAllowed,
       [](const std::string& text, O& o) {
         // A refused name leaves the field empty, and the parse fails in the same step.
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

std::optional<Pass> ParsePass(const std::string& text) {
  for (Pass pass : {Pass::kSingle, Pass::kFirst, Pass::kSecond}) {
    if (text == PassName(pass)) return pass;
  }
  return std::nullopt;
}

std::string TakeScore(const std::vector<std::string>& operands) {
  if (operands.size() == 1) return operands[0];
  // Names the first extra operand, so "a.pdf b.pdf c.pdf" reads "name one score, not 3 ('b.pdf' is
  // one too many)".
  throw CommandError::BadArguments(operands.empty()
                                       ? "name the score: a PDF file"
                                       : "name one score, not " + std::to_string(operands.size()) +
                                             " ('" + operands[1] + "' is one too many)");
}

PdfSource ScoreSource(const std::string& score, std::istream& in, std::string* bytes) {
  // Any name but "-" is a path, passed on as it is. For "-", all of `in` is read into the caller's
  // string, which the returned source refers to, so that string must outlive the source.
  if (score != kStandardInput) return {score};
  bytes->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) throw CommandError("cannot read the score from standard input");
  return {"the score on standard input", bytes};
}

BookletMade MakeRequestedBooklet(const BookletRequest& request, const PdfTarget& target,
                                 const char* verb, Console& console) {
  std::ostream& err = console.err;
  // `bytes` lives in this frame so that the source ScoreSource returns stays valid for the whole
  // of MakeBookletPdf.
  std::string bytes;
  BookletMade made =
      MakeBookletPdf(ScoreSource(request.score, console.in, &bytes), request.options, target);
  for (const std::string& note : made.notes) err << "booklet " << verb << ": " << note << "\n";
  // kSheetsEach starts at 1, so 0 means that no --signature was given and the score folds as one
  // booklet; its first signature's sheet count says how thick that booklet is.
  if (request.options.sheetsEach == 0) err << ThickBookletNote(made.signatures[0].sheets);
  return made;
}
