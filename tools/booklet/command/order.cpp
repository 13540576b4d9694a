// `booklet order`: the print sequence of an N-page document, as the plug-in
// makes it.
#include <cstdint>
#include <optional>
#include <ostream>

#include "base/error.h"
#include "base/numbers.h"
#include "booklet_settings.h"
#include "command/booklet_request.h"
#include "command/sheets.h"
#include "command/verb.h"
#include "dialogs/refusal.h"
#include "pdf/sides.h"
#include "sequence/batches.h"
#include "sequence/page_order.h"
#include "sequence/prepare.h"

namespace {

constexpr char kOrderHelp[] =
    "\n"
    "Prints the print sequence of an N-page document as the plug-in makes it:\n"
    "the line that it puts on the clipboard, to be pasted into the 'Page\n"
    "Ranges' field of the host's Print dialog.\n"
    "\n"
    "  --pages N      the document's page count\n"
    "  --blank P      the document's blank page, printed wherever the booklet\n"
    "                 has no page of its own: a page number from 1 to N; required\n"
    "                 when N is not a multiple of 4, and refused when it is\n"
    "  --pass MODE    single (the default): every side, for a printer that prints\n"
    "                 both sides of a sheet; first: the front sides of a duplex\n"
    "                 print; second: its back sides\n"
    "  --backwards    the sides in reverse order (\"Pair backwards\"): in a\n"
    "                 duplex pass the sheets last first; in a single pass the\n"
    "                 same booklet, with the pile turned over. Whether a\n"
    "                 printer needs it: the trial in docs/printing.md\n"
    "  --batches      a sequence longer than 40 characters as the batches that\n"
    "                 the plug-in hands out one by one, one line each\n"
    "  --sheets       the booklet sheet by sheet instead of the sequence, in the\n"
    "                 order the sheets are printed: each sheet's sides in the\n"
    "                 order they are printed, front (facing out of the folded\n"
    "                 booklet) or back, with the left and right page and a * where\n"
    "                 the blank page is printed; a duplex pass shows only its own\n"
    "                 sides. With --batches a line naming each batch comes\n"
    "                 before the sheets that it prints.\n"
    "  --signature SHEETS\n"
    "                 the score as consecutive booklets of SHEETS sheets each (the\n"
    "                 last may be shorter), each folded on its own and stacked in\n"
    "                 order: prints each booklet's sequence (or batches, or\n"
    "                 sheets) after a line that names it, with the page numbers of\n"
    "                 the whole score, to be printed one booklet after another.\n"
    "                 With --backwards the booklets come last first.\n"
    "  --help, -h     print this help\n"
    "\n"
    "A value may also follow an equals sign: --pages=8. Each option may be given\n"
    "once. A sequence too long for the plug-in is refused, as the plug-in refuses\n"
    "it; the README gives the limits. A booklet of more than 20 sheets folds\n"
    "badly: a note on standard error names --signature.\n"
    "\n"
    "Exit status: 0 printed; 1 the plug-in refuses the sequence, with its message\n"
    "on standard error; 2 bad arguments.\n";

// The host counts a document's pages in 16 bits.
constexpr WholeRange kPages{"a page count", 1, INT16_MAX};

struct OrderRequest {
  std::optional<int> pages;
  std::optional<std::string> blank;  // checked once the page count is known
  Pass pass = Pass::kSingle;
  bool backwards = false;
  bool batches = false;
  bool sheets = false;
  int sheetsEach = 0;  // --signature: the sheets of each booklet; 0 for one booklet
};

// Returns the blank page of a document of `pages` pages: one of its pages
// where the page count needs a blank page, 0 where it does not. Throws
// CommandError::BadArguments naming the argument.
int16_t CheckBlank(const std::optional<std::string>& text, int16_t pages) {
  std::string count = std::to_string(pages) + " pages";
  std::string allowed = "a page number from 1 to " + std::to_string(pages);
  if (!NeedsBlankPage(pages)) {
    if (!text) return 0;
    // Every position has a page of its own: a blank page named here would be
    // printed nowhere, which the user did not mean.
    throw CommandError::BadArguments("--blank is not used for " + count +
                                     " (a multiple of 4): leave it out");
  }
  if (!text) {
    // As the main dialog refuses "GO!" without a blank page where one is
    // needed, rather than print some page of music in the empty positions.
    throw CommandError::BadArguments("--blank is required for " + count +
                                     " (not a multiple of 4): " + allowed);
  }
  std::optional<int> blank = ParseNumber(*text, INT16_MIN, INT16_MAX);
  if (!blank || !IsBlankPageInRange(static_cast<int16_t>(*blank), pages)) {
    throw CommandError::BadArguments("--blank takes " + allowed + ", not '" + *text + "'");
  }
  return static_cast<int16_t>(*blank);
}

// The options of `booklet order`.
Options<OrderRequest> OrderOptions() {
  using R = OrderRequest;
  return {
      {"--pages", kPages.Allowed(),
       [](const std::string& text, R& r) {
         r.pages = kPages.Parse(text);
         return r.pages.has_value();
       }},
      // A page of a document whose page count is not known yet.
      Text("--blank", "a page number from 1 to N", &R::blank),
      PassOption(&R::pass),
      Flag("--backwards", &R::backwards),
      Flag("--batches", &R::batches),
      Flag("--sheets", &R::sheets),
      Whole("--signature", kSheetsEach, &R::sheetsEach),
  };
}

std::vector<OptionName> OrderOptionNames() { return NamesOf(OrderOptions()); }

// Returns the settings of the document that the request names. Throws
// CommandError::BadArguments naming the argument.
BookletSettings SettingsOf(const OrderRequest& request) {
  if (!request.pages) throw CommandError::BadArguments("--pages is required: " + kPages.Allowed());
  int16_t pageCount = static_cast<int16_t>(*request.pages);
  int16_t blankPage = CheckBlank(request.blank, pageCount);
  BookletSettings settings{};
  settings.passMode = PluginPassMode(request.pass);
  settings.pairBackwards = request.backwards ? 1 : 0;
  settings.pageCount = pageCount;
  settings.needsBlank = NeedsBlankPage(pageCount);
  settings.blankPage = blankPage;
  return settings;
}

// Prints the plug-in's own refusal, as its message box shows it.
int Refuse(const BookletSettings& settings, std::ostream& err) {
  err << kSequenceTooLongCaption << ": " << SequenceTooLongText(settings) << "\n";
  return kExitNo;
}

// One booklet's part of a pass: its sides [first, last) of the pass, its
// sequence, and the batches that the sequence is handed out in when it is
// longer than 40 characters.
struct BookletSequence {
  int index;  // of the booklet in the score, from 0
  Signature signature;
  size_t first;
  size_t last;
  std::string text;
  std::vector<std::string> batches;
};

struct SignaturePass {
  std::vector<PrintedSide> sides;
  std::vector<BookletSequence> booklets;  // in the order the pass prints them
};

// Returns each booklet's sequence in the pass, with the page numbers of the
// whole score and the blank page where a booklet has no page, cut into
// batches as the plug-in cuts a sequence; nothing when a booklet's sequence
// would need more batches than the plug-in hands out.
std::optional<SignaturePass> SignatureSequences(const std::vector<Signature>& signatures, Pass pass,
                                                bool backwards, int blankPage) {
  SignaturePass result{SidesOfPass(signatures, pass, backwards), {}};
  const std::vector<PrintedSide>& sides = result.sides;
  for (size_t first = 0; first < sides.size();) {
    int index = sides[first].signature;
    BookletSequence booklet{index, signatures[index], first, first, "", {}};
    for (; booklet.last < sides.size() && sides[booklet.last].signature == sides[first].signature;
         ++booklet.last) {
      for (int page : {sides[booklet.last].left, sides[booklet.last].right}) {
        booklet.text +=
            (booklet.text.empty() ? "" : ",") + std::to_string(page == 0 ? blankPage : page);
      }
    }
    if (booklet.text.size() > static_cast<size_t>(kLongestWholeSequence)) {
      char slots[kMaxBatches][kBatchSlotSize];
      int16_t count = 0;
      if (!CutIntoBatches(booklet.text.c_str(), PluginPassMode(pass), slots, &count))
        return std::nullopt;
      booklet.batches.assign(slots, slots + count);
    }
    first = booklet.last;
    result.booklets.push_back(std::move(booklet));
  }
  return result;
}

// Prints the sequence of sides [first, last) of the pass: its sheets with
// --sheets, else its batches with --batches where it has some, else its
// text.
void PrintSequence(const OrderRequest& request, const SheetPicture& picture, size_t first,
                   size_t last, const std::string& text, const std::vector<std::string>& batches,
                   std::ostream& out) {
  static const std::vector<std::string> kNoBatches;
  const std::vector<std::string>& shown = request.batches ? batches : kNoBatches;
  if (request.sheets) {
    picture.PrintSheets(first, last, shown, out);
  } else if (!shown.empty()) {
    for (const std::string& batch : shown) out << batch << "\n";
  } else {
    out << text << "\n";
  }
}

// `booklet order --signature`: each booklet of the score, one after another.
int PrintSignatures(const OrderRequest& request, const BookletSettings& settings, std::ostream& out,
                    std::ostream& err) {
  std::vector<Signature> signatures = Signatures(settings.pageCount, request.sheetsEach);
  bool backwards = settings.pairBackwards != 0;
  std::optional<SignaturePass> pass =
      SignatureSequences(signatures, request.pass, backwards, settings.blankPage);
  // As the plug-in does, a duplex print is accepted for both passes, in
  // either pair order, or for neither.
  bool fits = pass.has_value();
  if (request.pass != Pass::kSingle) {
    for (Pass other : {Pass::kFirst, Pass::kSecond}) {
      for (bool reversed : {false, true}) {
        // The pass asked for is made already.
        if (other == request.pass && reversed == backwards) continue;
        fits = fits && SignatureSequences(signatures, other, reversed, settings.blankPage);
      }
    }
  }
  if (!fits) {
    err << kSequenceTooLongCaption << ": with --signature " << request.sheetsEach
        << ", the sequence of a booklet would need more than " << kMaxBatches
        << " batches. Give a smaller --signature.\n";
    return kExitNo;
  }
  SheetPicture picture(pass->sides, settings.blankPage);
  for (const BookletSequence& booklet : pass->booklets) {
    const Signature& signature = booklet.signature;
    out << "booklet " << booklet.index + 1 << " of " << signatures.size() << ": pages "
        << signature.firstPage << " to " << signature.firstPage + signature.pages - 1 << ", "
        << signature.sheets << (signature.sheets == 1 ? " sheet" : " sheets") << "\n";
    PrintSequence(request, picture, booklet.first, booklet.last, booklet.text, booklet.batches,
                  out);
  }
  if (request.sheets) picture.PrintFooter(out);
  return kExitDone;
}

int RunOrder(const std::vector<std::string>& args, Console& console);

}  // namespace

extern const Verb kOrderVerb;
const Verb kOrderVerb = {
    "order",
    "print the print sequence of an N-page document",
    "booklet order --pages N [--blank P] [--pass single|first|second]\n"
    "                     [--backwards] [--batches] [--sheets] [--signature SHEETS]",
    kOrderHelp,
    OrderOptionNames,
    RunOrder,
};

namespace {

int RunOrder(const std::vector<std::string>& args, Console& console) {
  OrderRequest request;
  ReadOptions(args, OrderOptions(), &request, nullptr);
  BookletSettings settings = SettingsOf(request);
  if (request.sheetsEach != 0) return PrintSignatures(request, settings, console.out, console.err);
  // What the plug-in would hand out, from the plug-in's own decision.
  PreparedSequence sequence;
  PrepareSequence(settings, &sequence);
  if (sequence.outcome == SequenceOutcome::Refused) return Refuse(settings, console.err);
  console.err << ThickBookletNote((settings.pageCount + 3) / 4);
  std::vector<std::string> batches;
  if (sequence.outcome == SequenceOutcome::Batched) {
    batches.assign(sequence.batches, sequence.batches + sequence.batchCount);
  }
  std::vector<PrintedSide> sides =
      SidesOfPass(Signatures(settings.pageCount, 0), request.pass, settings.pairBackwards != 0);
  SheetPicture picture(sides, settings.blankPage);
  PrintSequence(request, picture, 0, sides.size(), sequence.text, batches, console.out);
  if (request.sheets) picture.PrintFooter(console.out);
  return kExitDone;
}

}  // namespace
