// `booklet order`: what it prints, how it refuses, and how it reads its
// arguments.
#include "booklet_run.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "dialogs/refusal.h"
#include "paper_path.h"
#include "printed_sheets.h"
#include "pdf/sides.h"

namespace {

TEST(OrderCommand, PrintsTheSequenceItsBatchesOrItsSheets) {
  struct Case {
    std::vector<std::string> args;
    const char* out;
  };
  const Case cases[] = {
      {{"--pages", "10", "--blank", "10", "--pass", "first"}, "10,1,10,3,8,5\n"},
      {{"--pages=10", "--blank=10", "--pass=second"}, "2,10,4,9,6,7\n"},
      {{"--pages", "10", "--blank", "3"}, "3,1,2,3,10,3,4,9,8,5,6,7\n"},
      // No page is missing, so no blank page is needed.
      {{"--pages", "8"}, "8,1,2,7,6,3,4,5\n"},
      {{"--pages", "8", "--backwards"}, "4,5,6,3,2,7,8,1\n"},
      {{"--backwards", "--pass", "first", "--pages", "8"}, "6,3,8,1\n"},
      // A sequence of at most 40 characters goes whole, even when batches are asked for.
      {{"--pages", "16", "--batches"}, "16,1,2,15,14,3,4,13,12,5,6,11,10,7,8,9\n"},
      {{"--pages", "40", "--batches"},
       "40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33\n32,9,10,31,30,11,12,29,28,13,14,27\n"
       "26,15,16,25,24,17,18,23,22,19,20,21\n"},
      {{"--pages", "30", "--blank", "30", "--pass", "first", "--batches"},
       "30,1,30,3,28,5,26,7,24,9,22,11,20,13\n18,15\n"},
      // Every position beyond the last page prints the blank page.
      {{"--pages", "1", "--blank", "1"}, "1,1,1,1\n"},
      {{"--pages", "1", "--blank", "1", "--pass", "second"}, "1,1\n"},
      // The booklet sheet by sheet, each sheet's sides in the order they are
      // printed.
      {{"--pages", "8", "--sheets"},
       "sheet 1  front 8 | 1    back 2 | 7\n"
       "sheet 2  front 6 | 3    back 4 | 5\n"
       "sides in the order they are printed; a front faces out of the folded booklet\n"},
      {{"--pages", "10", "--blank", "10", "--sheets"},
       "sheet 1  front 10* |  1     back  2  | 10*\n"
       "sheet 2  front 10  |  3     back  4  |  9\n"
       "sheet 3  front  8  |  5     back  6  |  7\n"
       "* page 10, the blank page, printed where the booklet has no page of its own\n"
       "sides in the order they are printed; a front faces out of the folded booklet\n"},
      {{"--pages", "10", "--blank", "10", "--sheets", "--pass", "first"},
       "sheet 1  front 10* |  1\n"
       "sheet 2  front 10  |  3\n"
       "sheet 3  front  8  |  5\n"
       "* page 10, the blank page, printed where the booklet has no page of its own\n"
       "sides in the order they are printed; a front faces out of the folded booklet\n"},
      {{"--pages", "10", "--blank", "10", "--sheets", "--pass", "second", "--backwards"},
       "sheet 3   back  6  |  7\n"
       "sheet 2   back  4  |  9\n"
       "sheet 1   back  2  | 10*\n"
       "* page 10, the blank page, printed where the booklet has no page of its own\n"
       "sides in the order they are printed; a front faces out of the folded booklet\n"},
      // Backwards, each sheet's back is printed first.
      {{"--pages", "8", "--sheets", "--backwards"},
       "sheet 2   back 4 | 5   front 6 | 3\n"
       "sheet 1   back 2 | 7   front 8 | 1\n"
       "sides in the order they are printed; a front faces out of the folded booklet\n"},
      // Not batched: a sequence of at most 40 characters goes whole.
      {{"--pages", "8", "--sheets", "--batches"},
       "sheet 1  front 8 | 1    back 2 | 7\n"
       "sheet 2  front 6 | 3    back 4 | 5\n"
       "sides in the order they are printed; a front faces out of the folded booklet\n"},
      {{"--pages", "29", "--blank", "1", "--pass", "first", "--batches"},
       "1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15\n"},
      // Batches are cut from the reversed sequence.
      {{"--pages", "21", "--blank", "21", "--backwards", "--batches"},
       "12,13,14,11,10,15,16,9,8,17,18,7\n6,19,20,5,4,21,21,3,2,21,21,1\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BookletRun r = RunVerb("order", c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    EXPECT_EQ(r.err, "");
  }
}

// A sequence of 40 characters goes whole; one of 41 is one batch, which
// the picture names.
TEST(OrderCommand, BatchesFrom41Characters) {
  struct Case {
    const char* pages;
    const char* first;  // the first line of the picture
  };
  const Case cases[] = {
      {"29", "sheet 1  front  1* |  1"},
      {"30", "batch 1 of 1: 1,1,30,3,28,5,26,7,24,9,22,11,20,13,18,15"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pages);
    BookletRun r =
        RunVerb("order", {"--pages", c.pages, "--blank", "1", "--pass", "first", "--batches", "--sheets"});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(FirstLine(r.out), c.first);
  }
}

TEST(OrderCommand, RefusesWhatThePluginRefuses) {
  struct Case {
    std::vector<std::string> args;
    const char* advice;  // what the refusal must say
  };
  const Case cases[] = {
      {{"--pages", "181", "--blank", "181"}, "Print the booklet in two duplex passes"},
      {{"--pages", "184", "--batches"}, "Print the booklet in two duplex passes"},
      {{"--pages", "184", "--sheets", "--backwards"}, "Print the booklet in two duplex passes"},
      // A duplex document is refused in both passes or in neither.
      {{"--pages", "333", "--blank", "333", "--pass", "first"},
       "one of them would need more than 15 batches"},
      {{"--pages", "333", "--blank", "333", "--pass", "second", "--backwards"},
       "one of them would need more than 15 batches"},
      {{"--pages", "333", "--blank", "333"}, "one of them would need more than 15 batches"},
      {{"--pages", "32767", "--blank", "1", "--pass", "second"},
       "one of them would need more than 15 batches"},
      // The first duplex pass alone would fit; the second would not.
      {{"--pages", "333", "--blank", "1", "--pass", "first"},
       "one of them would need more than 15 batches"},
      // A booklet of --signature whose sequence the batches cannot hold:
      // 40 sheets of five-digit page numbers.
      {{"--pages", "30000", "--signature", "40"}, "Give a smaller --signature."},
      {{"--pages", "30000", "--signature", "60", "--pass", "second", "--backwards"},
       "Give a smaller --signature."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BookletRun r = RunVerb("order", c.args);
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err.rfind(std::string(kSequenceTooLongCaption) + ": ", 0), 0u) << r.err;
    EXPECT_NE(r.err.find(c.advice), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find('\n'), r.err.size() - 1) << r.err;
  }
  const std::vector<std::string> accepted[] = {
      {"--pages", "180"},
      {"--pages", "332", "--pass", "first"},
      {"--pages", "332", "--pass", "second", "--backwards"},
      {"--pages", "30000", "--signature", "40", "--pass", "first"},
  };
  for (const auto& args : accepted) {
    SCOPED_TRACE(testing::PrintToString(args));
    EXPECT_EQ(RunVerb("order", args).status, 0);
  }
}

TEST(OrderCommand, BadArgumentsNameTheArgument) {
  struct Case {
    std::vector<std::string> args;
    const char* error;  // the first line on standard error
  };
  const Case cases[] = {
      {{}, "booklet order: --pages is required: a page count from 1 to 32767"},
      {{"--pages"}, "booklet order: --pages needs a value: a page count from 1 to 32767"},
      {{"--pages", "ten"}, "booklet order: --pages takes a page count from 1 to 32767, not 'ten'"},
      {{"--pages", "0"}, "booklet order: --pages takes a page count from 1 to 32767, not '0'"},
      {{"--pages", "-8"}, "booklet order: --pages takes a page count from 1 to 32767, not '-8'"},
      {{"--pages", "32768"},
       "booklet order: --pages takes a page count from 1 to 32767, not '32768'"},
      {{"--pages", "8x"}, "booklet order: --pages takes a page count from 1 to 32767, not '8x'"},
      {{"--pages="}, "booklet order: --pages takes a page count from 1 to 32767, not ''"},
      {{"--pages", "10"},
       "booklet order: --blank is required for 10 pages (not a multiple of 4): a page number "
       "from 1 to 10"},
      {{"--pages", "10", "--blank"},
       "booklet order: --blank needs a value: a page number from 1 to N"},
      {{"--pages", "10", "--blank", "0"},
       "booklet order: --blank takes a page number from 1 to 10, not '0'"},
      {{"--pages", "10", "--blank", "11"},
       "booklet order: --blank takes a page number from 1 to 10, not '11'"},
      {{"--pages", "10", "--blank", "-1"},
       "booklet order: --blank takes a page number from 1 to 10, not '-1'"},
      {{"--pages", "10", "--blank", "65546"},
       "booklet order: --blank takes a page number from 1 to 10, not '65546'"},
      // Where every position has a page of its own, a blank page would be
      // printed nowhere.
      {{"--pages", "8", "--blank", "2"},
       "booklet order: --blank is not used for 8 pages (a multiple of 4): leave it out"},
      {{"--pages", "8", "--blank", "9"},
       "booklet order: --blank is not used for 8 pages (a multiple of 4): leave it out"},
      // Which of two values the user meant cannot be told.
      {{"--pages", "8", "--pages", "10"},
       "booklet order: --pages is given twice: give each option once"},
      {{"--pages=10", "--blank", "10", "--blank=3"},
       "booklet order: --blank is given twice: give each option once"},
      {{"--pages", "8", "--backwards", "--backwards"},
       "booklet order: --backwards is given twice: give each option once"},
      {{"--pages", "8", "--pass", "double"},
       "booklet order: --pass takes single, first or second, not 'double'"},
      {{"--pages", "8", "--pass"}, "booklet order: --pass needs a value: single, first or second"},
      {{"--pages", "8", "--sheets=yes"}, "booklet order: --sheets takes no value"},
      {{"--pages", "8", "--frobnicate"},
       "booklet order: unknown argument '--frobnicate': the options are --pages, --blank, "
       "--pass, --backwards, --batches, --sheets, --signature"},
      {{"8"},
       "booklet order: unknown argument '8': the options are --pages, --blank, --pass, "
       "--backwards, --batches, --sheets, --signature"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BookletRun r = RunVerb("order", c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(FirstLine(r.err), c.error);
    EXPECT_NE(r.err.find("\nusage: booklet order --pages N"), std::string::npos);
  }
}

// One booklet of more than 20 sheets gets a note on standard error, counted
// in whole sheets; several booklets get none.
TEST(OrderCommand, AThickBookletGetsANote) {
  struct Case {
    std::vector<std::string> args;
    int sheets;  // in the note; 0 for none
  };
  const Case cases[] = {
      {{"--pages", "80"}, 0},
      {{"--pages", "81", "--blank", "81"}, 21},
      {{"--pages", "84"}, 21},
      {{"--pages", "84", "--pass", "second"}, 21},
      {{"--pages", "84", "--signature", "5"}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BookletRun r = RunVerb("order", c.args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err.empty(), c.sheets == 0) << r.err;
    if (c.sheets != 0) {
      EXPECT_EQ(r.err.rfind("note: one booklet of " + std::to_string(c.sheets) + " sheets ", 0),
                0u)
          << r.err;
    }
  }
}

TEST(OrderCommand, HelpNamesEveryOption) {
  const std::vector<std::string> cases[] = {
      {"--help"},
      {"-h"},
      {"--pages", "ten", "--help"},
  };
  for (const auto& args : cases) {
    SCOPED_TRACE(testing::PrintToString(args));
    BookletRun r = RunVerb("order", args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(FirstLine(r.out),
              "usage: booklet order --pages N [--blank P] [--pass single|first|second]");
    for (const char* option :
         {"--pages N", "--blank P", "--pass MODE", "--backwards", "--batches", "--sheets"}) {
      EXPECT_NE(r.out.find(std::string("\n  ") + option), std::string::npos) << option;
    }
    EXPECT_NE(r.out.find("\nExit status: 0 printed; 1 "), std::string::npos);
  }
}

constexpr char kLegend[] =
    "sides in the order they are printed; a front faces out of the folded booklet";

// A line of the sheet picture, read back: a batch heading, or a sheet with
// its sides.
struct PictureLine {
  std::string batch;  // the batch's text, for a heading
  int sheet = 0;
  struct Side {
    bool front;
    int pages[2];
    bool blank[2];
  };
  std::vector<Side> sides;
};

// Reads the sheet lines and batch headings of a picture; the lines after
// them go into `footer`.
std::vector<PictureLine> ReadPicture(const std::string& text, std::vector<std::string>* footer) {
  std::vector<PictureLine> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    EXPECT_LE(line.size(), 80u) << line;
    std::istringstream words(line);
    std::string word;
    words >> word;
    PictureLine read;
    if (word == "batch") {
      read.batch = line.substr(line.find(": ") + 2);
    } else if (word == "sheet") {
      words >> read.sheet;
      std::string label;
      while (words >> label) {
        PictureLine::Side side{label == "front", {}, {}};
        std::string pages[2];
        std::string bar;
        words >> pages[0] >> bar >> pages[1];
        EXPECT_TRUE(label == "front" || label == "back") << line;
        EXPECT_EQ(bar, "|") << line;
        for (int i = 0; i < 2; ++i) {
          side.blank[i] = pages[i].ends_with('*');
          side.pages[i] = std::stoi(pages[i]);
        }
        read.sides.push_back(side);
      }
    } else {
      footer->push_back(line);
      continue;
    }
    lines.push_back(read);
  }
  return lines;
}

std::string Join(const std::vector<int>& numbers, size_t first = 0, size_t last = SIZE_MAX) {
  std::string text;
  for (size_t i = first; i < std::min(last, numbers.size()); ++i) {
    text += (text.empty() ? "" : ",") + std::to_string(numbers[i]);
  }
  return text;
}

struct Document {
  int pages;  // the last page is the blank page
  std::string pass;
  bool backwards;
};

// What the sheet lines of a picture print.
struct Tally {
  std::vector<int> printed;  // the numbers, in printing order
  std::map<int, int> seen;   // how often each page is printed as itself
  int marked = 0;            // how many positions print the blank page
};

// Checks a sheet line of the picture of `doc`: only the pass's sides; every
// page that is not marked printed on the sheet where the fold puts it; in a
// single pass, a mark on each position beyond the last page. Adds the line
// to `tally`.
void CheckSheet(const Document& doc, const PictureLine& line, Tally* tally) {
  SCOPED_TRACE("sheet " + std::to_string(line.sheet));
  int sheets = (doc.pages + 3) / 4;
  int s = line.sheet;
  const int positions[] = {2 * s - 1, 2 * s, 4 * sheets + 2 - 2 * s, 4 * sheets + 1 - 2 * s};
  int marked = 0;
  for (const PictureLine::Side& side : line.sides) {
    if (doc.pass != "single") {
      EXPECT_EQ(side.front, doc.pass == "first");
    }
    for (int i = 0; i < 2; ++i) {
      tally->printed.push_back(side.pages[i]);
      if (side.blank[i]) {
        ++marked;
        EXPECT_EQ(side.pages[i], doc.pages);
      } else {
        ++tally->seen[side.pages[i]];
        EXPECT_NE(std::find(std::begin(positions), std::end(positions), side.pages[i]),
                  std::end(positions))
            << "page " << side.pages[i];
      }
    }
  }
  tally->marked += marked;
  if (doc.pass == "single") {
    EXPECT_EQ(marked, std::count_if(std::begin(positions), std::end(positions),
                                    [&](int position) { return position > doc.pages; }));
  }
}

// Checks the picture of `doc` against its sequence: the sides in printing
// order give the sequence; the numbers after each batch's line are that
// batch; in a single pass every page is printed once, and the blank page in
// every other position.
void CheckPicture(const Document& doc, const std::string& sequence, const std::string& picture) {
  std::vector<std::string> footer;
  Tally tally;
  std::vector<std::pair<std::string, size_t>> batches;  // each batch and where it starts
  for (const PictureLine& line : ReadPicture(picture, &footer)) {
    if (line.batch.empty()) {
      CheckSheet(doc, line, &tally);
    } else {
      batches.emplace_back(line.batch, tally.printed.size());
    }
  }
  EXPECT_EQ(Join(tally.printed) + "\n", sequence);
  EXPECT_EQ(batches.empty(), sequence.size() <= 41u);
  for (size_t b = 0; b < batches.size(); ++b) {
    size_t end = b + 1 < batches.size() ? batches[b + 1].second : tally.printed.size();
    EXPECT_EQ(Join(tally.printed, batches[b].second, end), batches[b].first) << "batch " << b + 1;
  }
  std::vector<std::string> legend = {kLegend};
  if (tally.marked != 0) {
    legend.insert(legend.begin(), "* page " + std::to_string(doc.pages) +
                                      ", the blank page, printed where the booklet has no page "
                                      "of its own");
  }
  EXPECT_EQ(footer, legend);
  if (doc.pass == "single") {
    EXPECT_EQ(tally.marked, 4 * ((doc.pages + 3) / 4) - doc.pages);
    EXPECT_EQ(static_cast<int>(tally.seen.size()), doc.pages);
    for (auto [page, times] : tally.seen) EXPECT_EQ(times, 1) << "page " << page;
  }
}

// For every document the plug-in accepts, in each pass and pair order, the
// picture shows the sequence side by side in printing order, each batch
// before exactly the sheets it prints, every page once on the sheet where
// the fold puts it, and the blank page in the positions beyond the last.
TEST(OrderCommand, SheetsShowTheSequence) {
  int documents = 0;
  for (int pages = 1; pages <= 340; ++pages) {
    for (const char* pass : {"single", "first", "second"}) {
      for (bool backwards : {false, true}) {
        std::vector<std::string> args = {"--pages", std::to_string(pages), "--pass", pass};
        if (pages % 4 != 0) args.insert(args.end(), {"--blank", std::to_string(pages)});
        if (backwards) args.push_back("--backwards");
        BookletRun sequence = RunVerb("order", args);
        if (sequence.status != 0) continue;
        SCOPED_TRACE(testing::PrintToString(args));
        ++documents;
        args.insert(args.end(), {"--sheets", "--batches"});
        BookletRun picture = RunVerb("order", args);
        ASSERT_EQ(picture.status, 0);
        CheckPicture({pages, pass, backwards}, sequence.out, picture.out);
      }
    }
  }
  EXPECT_GT(documents, 0);
}

// One sheet line as the paper-path model says it must read.
struct ModelLine {
  int sheet;
  std::vector<std::pair<bool, paper::Side>> sides;  // front?, pages
};

std::vector<int> NumbersOf(const std::string& lines) {
  std::vector<int> numbers;
  std::istringstream in(lines);
  for (std::string line; std::getline(in, line);) {
    for (const std::string& number : printing::Numbers(line)) numbers.push_back(std::stoi(number));
  }
  return numbers;
}

// The sheets of a single pass as a two-sided printer that delivers face down
// and flips on the short edge prints them, one print job per batch: for each
// sheet in the order it is printed, where the folded booklet has it and its
// sides in the order they are printed.
std::vector<ModelLine> PrintedOnTwoSidedPrinter(const std::vector<std::string>& batches, int pages,
                                                int blank) {
  paper::Pile pile;
  const paper::TwoSidedPrinter printer{paper::Delivery::FaceDown, paper::Flip::ShortEdge};
  for (const std::string& batch : batches) paper::PrintJob(printer, NumbersOf(batch), &pile);
  if (std::optional<paper::Turn> turn = paper::TurnToRead(pile, pages, blank)) {
    paper::Pile booklet = paper::Turned(pile, *turn);
    std::vector<ModelLine> lines;
    // The printer puts each sheet on the last: the bottom one came first.
    for (size_t printed = 0; printed < pile.size(); ++printed) {
      size_t outer = turn->over ? printed : pile.size() - 1 - printed;
      const paper::Sheet& sheet = booklet[outer];
      ModelLine line{static_cast<int>(outer) + 1, {}};
      for (int face : {0, 1}) {
        if (sheet.faces[face].empty()) continue;
        line.sides.emplace_back(paper::UpFace(sheet) == face, sheet.faces[face][0].side);
      }
      lines.push_back(line);
    }
    return lines;
  }
  ADD_FAILURE() << "the two-sided printer does not make the booklet";
  return {};
}

// The sides of a duplex pass in the order they are printed, each where the
// folded booklet has it.
std::vector<ModelLine> PrintedInDuplexPass(const std::string& sequence, int pages, int blank) {
  paper::Pile booklet = paper::Booklet(pages, blank);
  std::vector<ModelLine> lines;
  for (const paper::Side& side : paper::Sides(NumbersOf(sequence))) {
    ModelLine line{0, {}};
    for (size_t outer = 0; outer < booklet.size() && line.sheet == 0; ++outer) {
      for (int face : {0, 1}) {
        if (booklet[outer].faces[face][0].side == side) {
          line = ModelLine{static_cast<int>(outer) + 1, {{face == 0, side}}};
        }
      }
    }
    EXPECT_NE(line.sheet, 0) << "the booklet has no side " << side.left << "," << side.right;
    lines.push_back(line);
  }
  return lines;
}

// For every document the plug-in accepts, in each pass and pair order, each
// sheet line names the sheet that the folded booklet has there and its sides
// in the order the printer prints them: in a single pass as a two-sided
// printer does, batch by batch; in a duplex pass side by side. (A one-page
// booklet prints page 1 in all four positions, so its two sides cannot be
// told apart on paper: it starts at two pages.)
TEST(OrderCommand, SheetsShowWhatThePrinterPrints) {
  int documents = 0;
  for (int pages = 2; pages <= 340; ++pages) {
    for (const char* pass : {"single", "first", "second"}) {
      for (bool backwards : {false, true}) {
        for (int blank : {pages, 1}) {
          std::vector<std::string> args = {"--pages", std::to_string(pages), "--pass", pass};
          if (pages % 4 != 0) args.insert(args.end(), {"--blank", std::to_string(blank)});
          if (backwards) args.push_back("--backwards");
          args.push_back("--batches");
          BookletRun batches = RunVerb("order", args);
          if (batches.status != 0 || (pages % 4 == 0 && blank != pages)) continue;
          SCOPED_TRACE(testing::PrintToString(args));
          ++documents;
          std::vector<std::string> texts;
          std::istringstream in(batches.out);
          for (std::string text; std::getline(in, text);) texts.push_back(text);
          std::vector<ModelLine> expected = std::string(pass) == "single"
                                                ? PrintedOnTwoSidedPrinter(texts, pages, blank)
                                                : PrintedInDuplexPass(batches.out, pages, blank);
          args.push_back("--sheets");
          BookletRun picture = RunVerb("order", args);
          ASSERT_EQ(picture.status, 0);
          std::vector<std::string> footer;
          std::vector<ModelLine> shown;
          for (const PictureLine& line : ReadPicture(picture.out, &footer)) {
            if (!line.batch.empty()) continue;
            ModelLine read{line.sheet, {}};
            for (const PictureLine::Side& side : line.sides) {
              read.sides.emplace_back(side.front, paper::Side{side.pages[0], side.pages[1]});
            }
            shown.push_back(read);
          }
          ASSERT_EQ(shown.size(), expected.size());
          for (size_t i = 0; i < shown.size(); ++i) {
            SCOPED_TRACE("line " + std::to_string(i + 1));
            EXPECT_EQ(shown[i].sheet, expected[i].sheet);
            EXPECT_EQ(shown[i].sides, expected[i].sides);
          }
        }
      }
    }
  }
  EXPECT_GT(documents, 0);
}

// The print jobs of `booklet order ... --signature S --batches`: each
// booklet's batches, or its whole sequence, one job each, in the order
// printed. Fails the test on a line that is neither a booklet's heading nor
// a sequence.
std::vector<std::vector<int>> SignatureJobs(const std::string& out, int* headings) {
  std::vector<std::vector<int>> jobs;
  std::istringstream in(out);
  for (std::string line; std::getline(in, line);) {
    if (line.rfind("booklet ", 0) == 0) {
      ++*headings;
      continue;
    }
    EXPECT_EQ(line.find_first_not_of("0123456789,"), std::string::npos) << line;
    jobs.push_back(NumbersOf(line));
  }
  return jobs;
}

// --signature: the booklets' sequences, pasted and printed one after
// another (batch by batch where they are batched), fold into booklets of
// so many sheets that, stacked, read 1, 2, 3, ... with the blank page after
// the last page: in a single pass on the printer that prints the plug-in's
// booklet in one pass (backwards too: the same booklets, the pile turned
// over), and in two duplex passes on a printer that prints one side at a
// time.
TEST(OrderCommand, SignaturesPrintAsBookletsStackedInOrder) {
  const paper::TwoSidedPrinter twoSided{paper::Delivery::FaceDown, paper::Flip::ShortEdge};
  const paper::OneSidedPrinter oneSided{paper::Feed::TopSheet, paper::PrintedFace::Up,
                                        paper::Path::KeepsFaces};
  int documents = 0;
  for (int pages = 1; pages <= 90; ++pages) {
    for (int each : {1, 2, 3, 5}) {
      for (bool backwards : {false, true}) {
        SCOPED_TRACE(std::to_string(pages) + " pages, --signature " + std::to_string(each) +
                     (backwards ? ", backwards" : ""));
        std::vector<int> booklets;
        for (const Signature& signature : Signatures(pages, each)) {
          booklets.push_back(signature.sheets);
        }
        auto jobs = [&](const char* pass, bool reversed, int* headings) {
          std::vector<std::string> args = {"--pages",     std::to_string(pages), "--pass",   pass,
                                           "--signature", std::to_string(each),  "--batches"};
          if (pages % 4 != 0) args.insert(args.end(), {"--blank", std::to_string(pages)});
          if (reversed) args.push_back("--backwards");
          BookletRun r = RunVerb("order", args);
          EXPECT_EQ(r.status, 0) << r.err;
          return SignatureJobs(r.out, headings);
        };
        int headings = 0;
        paper::Pile single;
        paper::PrintJobs(twoSided, jobs("single", backwards, &headings), &single);
        EXPECT_EQ(headings, static_cast<int>(booklets.size()));
        EXPECT_TRUE(paper::TurnToReadStacked(single, pages, booklets, pages));
        // Two duplex passes, the stack turned over on its short edge
        // between them, which this printer needs without pair backwards.
        if (backwards) continue;
        paper::Pile tray = paper::FreshPaper(static_cast<int>(single.size()));
        paper::Pile duplex;
        ASSERT_TRUE(paper::PrintJobs(oneSided, jobs("first", false, &headings), &tray, &duplex));
        tray = paper::Turned(duplex, paper::kOverShortEdge);
        duplex.clear();
        ASSERT_TRUE(paper::PrintJobs(oneSided, jobs("second", false, &headings), &tray, &duplex));
        EXPECT_TRUE(tray.empty());
        EXPECT_TRUE(paper::TurnToReadStacked(duplex, pages, booklets, pages));
        ++documents;
      }
    }
  }
  EXPECT_GT(documents, 0);
}

}  // namespace
