// What a verb that makes the booklet of a PDF score (`booklet pdf`,
// `booklet print`) reads from its arguments: the score, and the options that
// shape the booklet, read through one table.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "options.h"
#include "pdf_booklet.h"
#include "sides.h"

// The sheets of each booklet that --signature takes: a booklet's positions
// are counted in 16 bits.
inline constexpr WholeRange kSheetsEach{"a number of sheets", 1, kMostPagesInABooklet / 4};

// --gutter and --creep: wider than any sheet is refused.
inline constexpr DecimalRange kMarginMm{"a width in mm", 0, 1000};

// The papers that --paper names, and the sizes it takes.
constexpr char kPapersAllowed[] =
    "a4, a3, letter, tabloid, or WIDTHxHEIGHT in mm (such as 210x297)";

struct BookletRequest {
  std::string score;
  BookletOptions options;
};

// --pass into a field, for every verb that takes it.
template <class Request>
Option<Request> PassOption(int16_t Request::*field) {
  return {"--pass", kPassesAllowed, [field](const std::string& text, Request& r) {
            std::optional<int16_t> pass = ParsePass(text);
            if (pass) r.*field = *pass;
            return pass.has_value();
          }};
}

// The options that shape the booklet: --pass, --backwards, --signature,
// --paper, --scale, --gutter, --creep and --other-edge.
Options<BookletOptions> BookletOptionTable();

// Takes the score from the verb's operands: there must be one. Returns
// false with an error that says what is wrong.
bool TakeScore(const std::vector<std::string>& operands, std::string* score, std::string* error);

// Reads the arguments of a verb that makes a booklet: its one score and the
// options of `table`, which holds BookletOptionTable() lifted to the
// request's `booklet` and the verb's own options. Returns false with an
// error naming the argument.
template <class Request>
bool ReadBookletArguments(const std::vector<std::string>& args, const Options<Request>& table,
                          Request* request, std::string* error) {
  std::vector<std::string> operands;
  return ReadOptions(args, table, request, &operands, error) &&
         TakeScore(operands, &request->booklet.score, error);
}

// Makes the booklet that the request asks for into `target`, and says on
// `err` what the score needed that the booklet made good and, for one thick
// booklet, that --signature would fold better. Throws PdfError as
// MakeBookletPdf does.
BookletMade MakeRequestedBooklet(const BookletRequest& request, const PdfTarget& target,
                                 const char* verb, std::ostream& err);
