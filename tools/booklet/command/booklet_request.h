// What a verb that makes the booklet of a PDF score (`booklet pdf`,
// `booklet print`) reads from its arguments: the score, and the options that
// shape the booklet, read through one table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "command/options.h"
#include "command/verb.h"
#include "pdf/pdf_booklet.h"
#include "pdf/sides.h"

// The sheets of each booklet that --signature takes: a booklet's positions
// are counted in 16 bits.
inline constexpr WholeRange kSheetsEach{"a number of sheets", 1, kMostPagesInABooklet / 4};

// --gutter and --creep: wider than any sheet is refused.
inline constexpr DecimalRange kMarginMm{"a width in mm", 0, kWidestMarginMm};

// The score's name for standard input.
inline constexpr char kStandardInput[] = "-";

struct BookletRequest {
  std::string score;
  BookletOptions options;
};

// Returns the pass that --pass names: single, first or second.
std::optional<Pass> ParsePass(const std::string& text);
constexpr char kPassesAllowed[] = "single, first or second";

// --pass into a field, for every verb that takes it.
template <class Request, class Field>
Option<Request> PassOption(Field Request::*field) {
  return {"--pass", kPassesAllowed, [field](const std::string& text, Request& r) {
            std::optional<Pass> pass = ParsePass(text);
            if (pass) r.*field = *pass;
            return pass.has_value();
          }};
}

// The options that shape the booklet: --pass, --backwards, --signature,
// --paper, --scale, --gutter, --creep and --other-edge.
Options<BookletOptions> BookletOptionTable();

// Returns the score among the verb's operands: there must be one. Throws
// CommandError::BadArguments that says what is wrong.
std::string TakeScore(const std::vector<std::string>& operands);

// Reads the arguments of a verb that makes a booklet: its one score and the
// options of `table`, which holds BookletOptionTable() lifted to the
// request's `booklet` and the verb's own options. Throws
// CommandError::BadArguments naming the argument.
template <class Request>
void ReadBookletArguments(const std::vector<std::string>& args, const Options<Request>& table,
                          Request* request) {
  std::vector<std::string> operands;
  ReadOptions(args, table, request, &operands);
  request->booklet.score = TakeScore(operands);
}

// Makes the booklet that the request asks for into `target` (from standard
// input for the score "-"), and says on
// `err` what the score needed that the booklet made good and, for one thick
// booklet, that --signature would fold better. Throws CommandError as
// MakeBookletPdf does.
BookletMade MakeRequestedBooklet(const BookletRequest& request, const PdfTarget& target,
                                 const char* verb, Console& console);

// Returns the scale of the score's pages on the sides: "70.7%", or "50% to
// 70.7%" for pages of other sizes.
std::string ScaleWords(const ScaleRange& scales);

// Returns what the pages on a booklet's sides are: "two pages of the score
// on it at 70.7%" (or "at 50% to 70.7%"), or, where the pass has no page of
// the score, that its sides stay white.
std::string PagesOnASide(const std::optional<ScaleRange>& scales);

// Returns the score to read: the file `score`, or, for "-", the bytes of
// `in`, read into `bytes`. Throws CommandError when they cannot be read.
PdfSource ScoreSource(const std::string& score, std::istream& in, std::string* bytes);
