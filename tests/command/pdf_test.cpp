// `booklet pdf` and `booklet trial` as a user runs them: their arguments,
// the files they name and what they say. (What the booklet holds, page by
// page, is read back with an independent reader in tests/pdf/.)
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "booklet_run.h"
#include "test_folder.h"

namespace {

namespace fs = std::filesystem;

// A folder of the build tree of its own for each test, with the trial score
// in it.
class PdfCommand : public testing::Test {
 protected:
  // Runs `booklet pdf` and `booklet trial` through RunVerb, and checks each run's exit status,
  // standard output, standard error and the files left behind. Each test gets its own folder from
  // TestFolder, and writing the trial score there as trial.pdf must succeed before the test body
  // runs, so every test starts from an 8-page score. A refusal is expected to exit with 2, write
  // nothing to standard output and leave no file. Some tests build further scores from trial.pdf
  // with the qpdf command-line tool.
  void SetUp() override {
    folder_ = TestFolder();
    ASSERT_EQ(RunVerb("trial", {"-o", Path("trial.pdf")}).status, 0);
  }
  // Joins a name onto this test's folder and returns it as a string, the form that RunVerb's
  // arguments take.
  std::string Path(const std::string& name) const { return (folder_ / name).string(); }
  // The files in the folder, by name.
  std::vector<std::string> Files() const { return NamesIn(folder_); }
  fs::path folder_;
};

// A refusal names the argument at fault on the first line of standard error, shows the usage after
// it, and exits with 2.
TEST_F(PdfCommand, BadArgumentsNameTheArgument) {
  std::string score = Path("trial.pdf");
  struct Case {
    std::vector<std::string> args;
    std::string error;  // the first line on standard error
  };
  // Both the --opt value and the --opt=value forms appear. '1mm' shows that a unit suffix is
  // refused. 'nan' is refused like any value outside 0 to 1000. A flag such as --other-edge
  // refuses an =value.
  const Case cases[] = {
      {{}, "booklet pdf: name the score: a PDF file"},
      {{score, score}, "booklet pdf: name one score, not 2 ('" + score + "' is one too many)"},
      {{score, "--pass", "both"}, "booklet pdf: --pass takes single, first or second, not 'both'"},
      {{score, "--signature", "0"},
       "booklet pdf: --signature takes a number of sheets from 1 to 8191, not '0'"},
      {{score, "--signature=8192"},
       "booklet pdf: --signature takes a number of sheets from 1 to 8191, not '8192'"},
      {{score, "--paper", "a4x"},
       "booklet pdf: --paper takes a paper name such as a4, a5, a3, letter, legal or tabloid (any "
       "that CUPS knows, such as iso_a4_210x297mm), or WIDTHxHEIGHT in mm (such as 210x297), not "
       "'a4x'"},
      {{score, "--scale", "2"}, "booklet pdf: --scale takes fit or 1, not '2'"},
      {{score, "--gutter", "-1"},
       "booklet pdf: --gutter takes a width in mm from 0 to 1000, not '-1'"},
      {{score, "--creep", "1mm"},
       "booklet pdf: --creep takes a width in mm from 0 to 1000, not '1mm'"},
      {{score, "--creep", "nan"},
       "booklet pdf: --creep takes a width in mm from 0 to 1000, not 'nan'"},
      {{score, "-o"},
       "booklet pdf: -o needs a value: a file name for the booklet, or - for standard output"},
      {{score, "-o", ""},
       "booklet pdf: -o takes a file name for the booklet, or - for standard output, not ''"},
      {{score, "--backwards", "--backwards"},
       "booklet pdf: --backwards is given twice: give each option once"},
      {{score, "--pages", "8"},
       "booklet pdf: unknown argument '--pages': the options are -o, --deterministic-id, --pass, "
       "--backwards, --signature, --paper, --scale, --gutter, --creep, --other-edge"},
      {{score, "--other-edge=yes"}, "booklet pdf: --other-edge takes no value"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BookletRun r = RunVerb("pdf", c.args);
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(FirstLine(r.err), c.error);
    // The usage follows a line break, so it is searched for with its leading newline rather than
    // on the first line.
    EXPECT_NE(r.err.find("\nusage: booklet pdf SCORE.pdf"), std::string::npos);
  }
  // The refused runs left nothing behind, not even a booklet under the default name.
  EXPECT_EQ(Files(), std::vector<std::string>{"trial.pdf"});
}

// The ends of each option's range are taken, and what lies just past them
// refused.
TEST_F(PdfCommand, EachRangeTakesItsEnds) {
  struct Case {
    std::vector<std::string> options;
    int status;
  };
  // 2e1 (20 mm) and 0.5 are taken. The 1000 mm ends of --gutter and --creep are given with
  // 5000x3000 mm paper. The values 1000.001, -0.001, 8192 and 5000.1 lie just outside their
  // ranges.
  const Case cases[] = {
      {{"--gutter", "0"}, 0},
      {{"--gutter", "0.5"}, 0},
      {{"--gutter=1000", "--paper", "5000x3000"}, 0},
      {{"--gutter", "1000.001", "--paper", "5000x3000"}, 2},
      {{"--creep", "0"}, 0},
      {{"--creep", "2e1"}, 0},
      {{"--creep", "1000", "--paper", "5000x3000"}, 0},
      {{"--creep", "-0.001"}, 2},
      {{"--signature", "1"}, 0},
      {{"--signature", "8191"}, 0},
      {{"--signature", "8192"}, 2},
      {{"--paper", "5000x5000"}, 0},
      {{"--paper", "5000.1x10"}, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = {Path("trial.pdf"), "-o", Path("b.pdf")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    BookletRun r = RunVerb("pdf", args);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 2) {
      // A refusal here must be the range message, which holds " takes ", so a case cannot pass on
      // some other error that also exits with 2.
      EXPECT_NE(r.err.find(" takes "), std::string::npos) << r.err;
    }
  }
}

// Without -o, the booklet goes beside the score. Its name is the score's name without .pdf, then
// -booklet, then -first-pass or -second-pass for those passes. A single pass, whether given or by
// default, and --backwards add nothing to the name.
TEST_F(PdfCommand, TheBookletIsNamedAfterTheScoreAndItsPass) {
  struct Case {
    std::vector<std::string> options;
    const char* file;
  };
  const Case cases[] = {
      {{}, "trial-booklet.pdf"},
      {{"--pass", "single", "--backwards"}, "trial-booklet.pdf"},
      {{"--pass", "first"}, "trial-booklet-first-pass.pdf"},
      {{"--pass=second"}, "trial-booklet-second-pass.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    std::vector<std::string> args = {Path("trial.pdf")};
    args.insert(args.end(), c.options.begin(), c.options.end());
    BookletRun r = RunVerb("pdf", args);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.err, "");
    // rfind from position 0 can only match at the start, so this checks that standard output
    // begins with the wrote line; the rest of the report is not compared.
    EXPECT_EQ(r.out.rfind("wrote " + Path(c.file) + ": 8 pages of " + Path("trial.pdf"), 0), 0u)
        << r.out;
    EXPECT_TRUE(fs::exists(Path(c.file)));
  }
  // A score whose name does not end in .pdf keeps its whole name.
  fs::copy_file(Path("trial.pdf"), Path("trial.score"));
  EXPECT_EQ(RunVerb("pdf", {Path("trial.score")}).status, 0);
  EXPECT_TRUE(fs::exists(Path("trial.score-booklet.pdf")));
}

// The default sheet is 297 x 210 mm with two pages side by side, each in a 148.5 x 210 mm half. An
// A4 page of 210 x 297 mm fits there at 148.5/210 ≈ 210/297 ≈ 70.7%. On A3 (420 x 297) each half
// is 210 x 297, so the page stands at 100%.
TEST_F(PdfCommand, SaysWhatItMadeAndHowToPrintIt) {
  // A score of one page, and one whose second page lies landscape.
  ASSERT_EQ(std::system(
                ("qpdf --empty --pages '" + Path("trial.pdf") + "' 1 -- '" + Path("one.pdf") + "'")
                    .c_str()),
            0);
  ASSERT_EQ(
      std::system(
          ("qpdf '" + Path("trial.pdf") + "' --rotate=+90:2 '" + Path("mixed.pdf") + "'").c_str()),
      0);
  struct Case {
    std::vector<std::string> options;
    std::string out;
    std::string score = "trial.pdf";
  };
  const std::string score = Path("trial.pdf");
  const std::string booklet = Path("b.pdf");
  // Two sheets give 4 pages when both sides go in one pass, and 2 pages for a pass of one side. In
  // mixed.pdf the turned page is 297 mm wide in a 148.5 mm half, so it stands at 148.5/297 = 50%.
  const Case cases[] = {
      {{},
       "wrote " + booklet + ": 8 pages of " + score +
           " on 2 sheets, both sides: 4 pages\n"
           "  each page a side of a 297 x 210 mm sheet, two pages of the score on it at 70.7%\n"
           "  print it one page to a side, at actual size, on both sides of the paper, as the "
           "printing guide says\n"},
      {{"--pass", "first", "--backwards", "--signature", "1", "--paper", "a3", "--scale", "1",
        "--other-edge"},
       "wrote " + booklet + ": 8 pages of " + score +
           " on 2 sheets in 2 booklets, the front sides backwards: 2 pages\n"
           "  each page a side of a 420 x 297 mm sheet, two pages of the score on it at 100%, "
           "the back sides turned half a turn\n"
           "  print it one page to a side, at actual size, as the printing guide says\n"},
      {{"--pass", "second"},
       "wrote " + booklet + ": 8 pages of " + score +
           " on 2 sheets, the back sides: 2 pages\n"
           "  each page a side of a 297 x 210 mm sheet, two pages of the score on it at 70.7%\n"
           "  print it one page to a side, at actual size, as the printing guide says\n"},
      // Page 1 stands on the front: the back of the one sheet stays white.
      {{"--pass", "second"},
       "wrote " + booklet + ": 1 page of " + Path("one.pdf") +
           " on 1 sheet, the back sides: 1 page\n"
           "  each page a side of a 297 x 210 mm sheet, left white: the score has no page on the "
           "sides of this pass\n"
           "  print it one page to a side, at actual size, as the printing guide says\n",
       "one.pdf"},
      // The page that lies landscape is smaller in its half than the others.
      {{"--paper", "a4"},
       "wrote " + booklet + ": 8 pages of " + Path("mixed.pdf") +
           " on 2 sheets, both sides: 4 pages\n"
           "  each page a side of a 297 x 210 mm sheet, two pages of the score on it at 50% to "
           "70.7%\n"
           "  print it one page to a side, at actual size, on both sides of the paper, as the "
           "printing guide says\n",
       "mixed.pdf"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.options));
    std::vector<std::string> args = {Path(c.score), "-o", booklet};
    args.insert(args.end(), c.options.begin(), c.options.end());
    BookletRun r = RunVerb("pdf", args);
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out);
    // None of these writes to standard error, so each whole report is standard output.
    EXPECT_EQ(r.err, "");
  }
}

// A booklet thicker than folds well is made, with a note that names
// --signature; with it, there is no note.
TEST_F(PdfCommand, AThickBookletIsMadeWithANote) {
  // 88 pages, 22 sheets: the trial eleven times over, joined by qpdf.
  std::string command = "qpdf --empty --pages";
  for (int i = 0; i < 11; ++i) command += " '" + Path("trial.pdf") + "'";
  command += " -- '" + Path("thick.pdf") + "'";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  // All 22 sheets go in one booklet. The run still succeeds, and only the note goes to standard
  // error.
  BookletRun one = RunVerb("pdf", {Path("thick.pdf"), "-o", Path("one.pdf")});
  EXPECT_EQ(one.status, 0);
  EXPECT_EQ(one.err,
            "note: one booklet of 22 sheets is thicker than folds and staples well (about 16 to "
            "20 sheets); --signature SHEETS prints the score as several booklets of SHEETS "
            "sheets, stacked in order\n");
  // --signature 5 splits the 22 sheets into 5 booklets (22 / 5 rounded up), and then no note is
  // given.
  BookletRun several =
      RunVerb("pdf", {Path("thick.pdf"), "-o", Path("several.pdf"), "--signature", "5"});
  EXPECT_EQ(several.status, 0);
  EXPECT_EQ(several.err, "");
  EXPECT_NE(several.out.find("on 22 sheets in 5 booklets"), std::string::npos) << several.out;
}

// The trial verb must write the same bytes as SetUp's run did. Each refusal exits with 2 and
// writes nothing to standard output. -o and --printer together are refused, and so are a file in a
// folder that does not exist and a folder given as the file.
TEST_F(PdfCommand, TrialWritesTheTrialScore) {
  BookletRun r = RunVerb("trial", {"-o", Path("t.pdf")});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "wrote " + Path("t.pdf") +
                       ": the 8-page trial score; make its booklet with booklet pdf " +
                       Path("t.pdf") + ", print it and fold it as the printing guide says\n");
  // The same bytes each time.
  std::ifstream a(Path("t.pdf"), std::ios::binary), b(Path("trial.pdf"), std::ios::binary);
  std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  EXPECT_EQ(first, second);
  struct Case {
    std::vector<std::string> args;
    std::string error;
  };
  const Case cases[] = {
      {{"-o"}, "booklet trial: -o needs a value: a file name for the trial score"},
      {{"-o", ""}, "booklet trial: -o takes a file name for the trial score, not ''"},
      {{"--pages", "8"},
       "booklet trial: unknown argument '--pages': the options are -o, --printer"},
      {{"-o", Path("t.pdf"), "--printer", "office"},
       "booklet trial: -o and --printer: the trial goes to the printer, not to a file; give one "
       "of them"},
      {{"-o", Path("missing/t.pdf")},
       "booklet trial: cannot write " + Path("missing/t.pdf") + ": the folder " + Path("missing") +
           " does not exist: name a file in a folder that exists"},
      {{"-o", folder_.string()},
       "booklet trial: cannot write " + folder_.string() + ": it is a folder: name a file in it"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.args));
    BookletRun bad = RunVerb("trial", c.args);
    EXPECT_EQ(bad.status, 2);
    EXPECT_EQ(bad.out, "");
    EXPECT_EQ(FirstLine(bad.err), c.error);
  }
  // The refusals, including the paths that could not be written, left only the files of the two
  // successful runs.
  EXPECT_EQ(Files(), (std::vector<std::string>{"t.pdf", "trial.pdf"}));
}

// What the verbs say about a file written to standard output goes to
// standard error, so that the pipe carries the file alone.
TEST_F(PdfCommand, WhatGoesToStandardOutputIsTheFileAlone) {
  // The standard output descriptor is saved with dup, and freopen points stdout at piped.pdf, so
  // what the verb writes to standard output for -o - lands in that file.
  int saved = dup(STDOUT_FILENO);
  std::string piped = Path("piped.pdf");
  FILE* file = std::freopen(piped.c_str(), "wb", stdout);
  ASSERT_NE(file, nullptr);
  BookletRun trial = RunVerb("trial", {"-o", "-"});
  // fflush pushes any bytes still buffered in stdout into piped.pdf before dup2 puts the saved
  // descriptor back. Bytes flushed after that would go to the real standard output instead.
  std::fflush(stdout);
  dup2(saved, STDOUT_FILENO);
  close(saved);
  EXPECT_EQ(trial.status, 0) << trial.err;
  EXPECT_EQ(trial.out, "");
  EXPECT_EQ(trial.err, "wrote the 8-page trial score to standard output\n");
  std::ifstream a(piped, std::ios::binary), b(Path("trial.pdf"), std::ios::binary);
  std::string first((std::istreambuf_iterator<char>(a)), std::istreambuf_iterator<char>());
  std::string second((std::istreambuf_iterator<char>(b)), std::istreambuf_iterator<char>());
  // The piped bytes equal trial.pdf, so no report text was mixed into the PDF.
  EXPECT_EQ(first, second);
}

}  // namespace
