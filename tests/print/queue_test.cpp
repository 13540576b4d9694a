// Booklet queues through the tests' scheduler, whose programs hold the
// booklet backend of this build: `booklet queue` makes them, programs print
// to them as `lp` and a desktop's Print dialog do (an IPP Print-Job), and
// what the real printer's queue received is read back: the jobs'
// attributes, and the sides of their documents. A fault aborts the booklet
// job, says why in its state message and CUPS's log, and prints nothing.
#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "print/booklet_queue.h"
#include "print/printer_profile.h"
#include "print/queued_job.h"
#include "print_bed.h"
#include "test_files.h"
#include "test_scores.h"

namespace {

using namespace print_bed;

// The real printers of these tests, and their booklet queues.
constexpr char kDuplex[] = "duplex";
constexpr char kSimplex[] = "simplex";

struct SeenSide {
  int left;
  int right;
  friend bool operator==(const SeenSide&, const SeenSide&) = default;
};

void PrintTo(const SeenSide& side, std::ostream* out) { *out << side.left << "|" << side.right; }

std::vector<SeenSide> ReadSides(const fs::path& document) {
  std::vector<SeenSide> sides;
  for (const reader::TextPage& page : reader::ReadText(document)) {
    reader::ReadSide side = reader::ReadAsSide(page);
    EXPECT_TRUE(side.problems.empty()) << testing::PrintToString(side.problems);
    sides.push_back({side.left.number, side.right.number});
  }
  return sides;
}

// The sizes of a document's pages, in whole points.
std::vector<std::pair<int, int>> PageSizes(const fs::path& document) {
  std::vector<std::pair<int, int>> sizes;
  for (const reader::TextPage& page : reader::ReadText(document)) {
    sizes.push_back({static_cast<int>(page.width + 0.5), static_cast<int>(page.height + 0.5)});
  }
  return sizes;
}

// The real printers, made once for the program, each with the defaults
// that would spoil a booklet, and their booklet queues made anew by each
// test, from the profiles of its own folder.
void RealPrinters() {
  static bool made = [] {
    TheScheduler().AddQueue(kDuplex, test_cups::Model::BothSides, SpoilingDefaults());
    TheScheduler().AddQueue(kSimplex, test_cups::Model::OneSide, SpoilingDefaults());
    return true;
  }();
  (void)made;
}

void AddBookletQueue(const std::string& printer) {
  Ran ran = Queue({"add", printer});
  ASSERT_EQ(ran.status, 0) << ran.err;
}

fs::path EightPages(const fs::path& folder) {
  fs::path score = folder / "score.pdf";
  scores::WriteScore(score, scores::A4Pages(8));
  return score;
}

// The score as PostScript, as a program that prints PostScript sends it.
fs::path AsPostScript(const fs::path& score) {
  fs::path ps = fs::path(score).replace_extension(".ps");
  std::string said;
  EXPECT_EQ(test_files::Run("pdftops " + test_files::Quoted(score.string()) + " " +
                                test_files::Quoted(ps.string()),
                            &said),
            0)
      << said;
  return ps;
}

const std::vector<SeenSide> kEightPages = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};

TEST(BookletQueue, WhatAProgramPrintsReachesThePrinterAsTheBookletOfBookletPdf) {
  RealPrinters();
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  fs::path postScript = AsPostScript(score);
  AddBookletQueue(kDuplex);
  struct Case {
    const char* what;
    fs::path document;
    std::string lp;                    // lp's options
    std::vector<std::string> pdfArgs;  // booklet pdf's for the same booklet; none: not compared
    const char* media;
    const char* copies;
    std::vector<SeenSide> read;
  };
  const Case kCases[] = {
      // The queue's pages are the real printer's paper, letter, unless the
      // job names another page size, as a Print dialog does.
      {"a PDF", score, "", {"--paper", "letter"}, "na_letter_8.5x11in", "1", kEightPages},
      {"a PDF on A4 pages", score, "-o media=A4", {}, "iso_a4_210x297mm", "1", kEightPages},
      // Pages 2 to 5 become the booklet's 1 to 4.
      {"a PDF, two copies of pages 2 to 5",
       score,
       "-n 2 -o page-ranges=2-5 -o media=A4",
       {},
       "iso_a4_210x297mm",
       "2",
       {{5, 2}, {3, 4}}},
      {"a PDF on A3, in signatures of one sheet",
       score,
       "-o media=A4 -o BookletSheet=A3 -o BookletSignature=1",
       {"--paper", "a3", "--signature", "1"},
       "iso_a3_297x420mm",
       "1",
       {{4, 1}, {2, 3}, {8, 5}, {6, 7}}},
      {"a PDF with a gutter and creep",
       score,
       "-o media=A4 -o BookletGutter=10mm -o BookletCreep=Custom.1.5",
       {"--gutter", "10", "--creep", "1.5"},
       "iso_a4_210x297mm",
       "1",
       kEightPages},
      {"a PostScript document",
       postScript,
       "-n 3 -o media=A4",
       {},
       "iso_a4_210x297mm",
       "3",
       kEightPages},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int before = LastJob();
    int id = Lp("-d duplex-booklet -U musician -t Sonata " + c.lp + " " +
                test_files::Quoted(c.document.string()));
    ASSERT_NE(id, 0);
    test_cups::Job booklet = WaitForJob(id);
    ASSERT_EQ(booklet.state(), "completed") << booklet.attributes["job-printer-state-message"];
    std::vector<test_cups::Job> jobs = JobsSince(kDuplex, before);
    ASSERT_EQ(jobs.size(), 1u);
    std::map<std::string, std::string>& a = jobs[0].attributes;
    EXPECT_EQ(WaitForJob(jobs[0].id).state(), "completed");
    EXPECT_EQ(a["job-name"], "Sonata, booklet");
    EXPECT_EQ(a["job-originating-user-name"], "musician");
    EXPECT_EQ(a["sides"], "two-sided-short-edge");
    EXPECT_EQ(a["print-scaling"], "none");
    EXPECT_EQ(a["fit-to-page"], "false");
    EXPECT_EQ(a["number-up"], "1");
    EXPECT_EQ(a["media"], c.media);
    EXPECT_EQ(a["copies"], c.copies);
    EXPECT_EQ(a["multiple-document-handling"], "separate-documents-collated-copies");
    fs::path received = TheScheduler().Document(jobs[0].id);
    EXPECT_EQ(ReadSides(received), c.read);
    if (!c.pdfArgs.empty() || c.lp == "-o media=A4") {
      // The same sides, on the same sheets, as booklet pdf makes them.
      fs::path made = folder / "booklet-pdf.pdf";
      std::vector<std::string> args = {"pdf", score.string(), "-o", made.string()};
      args.insert(args.end(), c.pdfArgs.begin(), c.pdfArgs.end());
      BookletRun run = RunBookletCommand(args);
      ASSERT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(ReadSides(received), ReadSides(made));
      EXPECT_EQ(PageSizes(received), PageSizes(made));
    }
  }
}

// A desktop's Print dialog sends an IPP Print-Job with the document and
// its format, as ipptool does here.
TEST(BookletQueue, AnIppPrintJobOfAPdfPrintsAsABooklet) {
  RealPrinters();
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  AddBookletQueue(kDuplex);
  fs::path test = folder / "print-job.test";
  std::ofstream(test) << "{\n"
                         "  NAME \"Print-Job of a PDF\"\n"
                         "  OPERATION Print-Job\n"
                         "  GROUP operation-attributes-tag\n"
                         "  ATTR charset attributes-charset utf-8\n"
                         "  ATTR naturalLanguage attributes-natural-language en\n"
                         "  ATTR uri printer-uri $uri\n"
                         "  ATTR name requesting-user-name desktop\n"
                         "  ATTR name job-name \"Etude no. 3\"\n"
                         "  ATTR mimeMediaType document-format application/pdf\n"
                         "  GROUP job-attributes-tag\n"
                         "  ATTR integer copies 2\n"
                         "  FILE $filename\n"
                         "  STATUS successful-ok\n"
                         "}\n";
  int before = LastJob();
  std::string said;
  ASSERT_EQ(test_files::Run("ipptool -f " + test_files::Quoted(score.string()) + " ipp://" +
                                TheScheduler().Server() + "/printers/duplex-booklet " +
                                test_files::Quoted(test.string()),
                            &said),
            0)
      << said;
  test_cups::Job booklet = WaitForJob(before + 1);
  ASSERT_EQ(booklet.state(), "completed") << booklet.attributes["job-printer-state-message"];
  std::vector<test_cups::Job> jobs = JobsSince(kDuplex, before);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].attributes["job-name"], "Etude no. 3, booklet");
  EXPECT_EQ(jobs[0].attributes["job-originating-user-name"], "desktop");
  EXPECT_EQ(jobs[0].attributes["copies"], "2");
  EXPECT_EQ(ReadSides(TheScheduler().Document(jobs[0].id)), kEightPages);
}

// On a printer of one side at a time the first pass prints at once; the
// second waits, held, under a name that says how to put the stack back,
// until the user releases it, and then prints.
TEST(BookletQueue, TheSecondPassWaitsHeldUntilReleasedThenPrints) {
  RealPrinters();
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  PrinterProfile profile;
  profile.printer = kSimplex;
  profile.twoPasses = true;
  profile.stackBack = StackBack::TurnedOverRound;
  profile.backwardsSecond = true;
  ASSERT_NO_THROW(SaveProfile(profile));
  AddBookletQueue(kSimplex);
  int before = LastJob();
  int id = Lp("-d simplex-booklet -t Sonata " + test_files::Quoted(score.string()));
  ASSERT_NE(id, 0);
  test_cups::Job booklet = WaitForJob(id);
  ASSERT_EQ(booklet.state(), "completed") << booklet.attributes["job-printer-state-message"];
  std::vector<test_cups::Job> jobs = JobsSince(kSimplex, before);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(WaitForJob(jobs[0].id).state(), "completed");
  EXPECT_EQ(jobs[0].attributes["job-name"], "Sonata, booklet (first pass)");
  EXPECT_EQ(jobs[1].attributes["job-name"],
            "Sonata, booklet (second pass): put the printed stack back into the tray turned over "
            "on its short edge, then turned round, then release this job");
  for (const test_cups::Job& job : jobs) EXPECT_EQ(job.attributes.at("sides"), "one-sided");
  // Held, and still held a moment later: nothing but the user releases it.
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  EXPECT_EQ(TheScheduler().FindJob(jobs[1].id).state(), "pending-held");
  EXPECT_EQ(ReadSides(TheScheduler().Document(jobs[0].id)),
            (std::vector<SeenSide>{{8, 1}, {6, 3}}));

  Ran release = Queue({"release"});
  ASSERT_EQ(release.status, 0) << release.err;
  EXPECT_EQ(FirstLine(release.out), "released job " + std::to_string(jobs[1].id) +
                                        " on simplex: " + jobs[1].attributes["job-name"]);
  EXPECT_EQ(WaitForJob(jobs[1].id).state(), "completed");
  EXPECT_EQ(ReadSides(TheScheduler().Document(jobs[1].id)),
            (std::vector<SeenSide>{{4, 5}, {2, 7}}));
  Ran nothing = Queue({"release"});
  EXPECT_EQ(nothing.status, 1);
  EXPECT_NE(nothing.out.find("nothing to release"), std::string::npos) << nothing.out;
}

// Makes a queue by hand, as an administrator could, with the PPD that
// `booklet queue add` gives a printer and another device URI.
void HandMadeQueue(const fs::path& folder, const std::string& name, const std::string& uri,
                   const std::string& printer) {
  QueueSetup setup{DefaultProfile(printer, true), false, "A4"};
  fs::path ppd = folder / (name + ".ppd");
  std::ofstream(ppd) << QueuePpd(setup);
  ASSERT_EQ(TheScheduler().Run("lpadmin", "-p " + name + " -E -v " + uri + " -P " + ppd.string() +
                                              " -o printer-error-policy=abort-job"),
            0);
}

// A message as the scheduler's attribute and log give it, each quote
// after a backslash.
std::string Unescaped(std::string text) {
  for (size_t at = text.find('\\'); at != std::string::npos; at = text.find('\\', at + 1)) {
    text.erase(at, 1);
  }
  return text;
}

std::string Log() {
  std::ifstream in(TheScheduler().Folder() / "log/error_log");
  return Unescaped(
      std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
}

// Copies of more sheets than the printer's tray holds go in runs, as
// `booklet print` prints them: each job after the first held, named with its
// run and what to do before it is released.
TEST(BookletQueue, CopiesBeyondTheTrayGoInRunsEachLaterJobHeld) {
  RealPrinters();
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  PrinterProfile profile = DefaultProfile(kSimplex, false);
  profile.runSheets = 2;  // one copy of the 8 pages' 2 sheets
  ASSERT_NO_THROW(SaveProfile(profile));
  AddBookletQueue(kSimplex);
  int before = LastJob();
  int id = Lp("-d simplex-booklet -n 2 -t Sonata " + test_files::Quoted(score.string()));
  ASSERT_NE(id, 0);
  ASSERT_EQ(WaitForJob(id).state(), "completed");
  std::vector<test_cups::Job> jobs = JobsSince(kSimplex, before);
  ASSERT_EQ(jobs.size(), 4u);
  const char* kNames[] = {
      "Sonata, booklet (run 1 of 2, first pass)",
      "Sonata, booklet (run 1 of 2, second pass): put the printed stack back into the tray "
      "turned over on its short edge, then release this job",
      "Sonata, booklet (run 2 of 2, first pass): take run 1 out of the output tray, put 2 sheets "
      "of paper into the tray, then release this job",
      "Sonata, booklet (run 2 of 2, second pass): put the printed stack back into the tray "
      "turned over on its short edge, then release this job"};
  for (size_t i = 0; i < jobs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(jobs[i].attributes["job-name"], kNames[i]);
    EXPECT_EQ(jobs[i].attributes["copies"], "1");
    if (i > 0) {
      EXPECT_EQ(TheScheduler().FindJob(jobs[i].id).state(), "pending-held");
    }
  }
  for (size_t i = 1; i < jobs.size(); ++i) TheScheduler().Cancel(jobs[i].id);
}

TEST(BookletQueue, EachFaultAbortsTheJobSaysWhyAndPrintsNothing) {
  RealPrinters();
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  test_cups::Scheduler& cups = TheScheduler();
  AddBookletQueue(kDuplex);
  cups.AddQueue("doomed", test_cups::Model::BothSides);
  AddBookletQueue("doomed");
  ASSERT_EQ(cups.Run("lpadmin", "-x doomed"), 0);
  cups.AddQueue("refusing", test_cups::Model::BothSides);
  AddBookletQueue("refusing");
  ASSERT_EQ(cups.Run("cupsreject", "refusing"), 0);
  cups.AddQueue("guarded", test_cups::Model::BothSides);
  ASSERT_EQ(cups.Run("lpadmin", "-p guarded -u deny:mallory"), 0);
  AddBookletQueue("guarded");
  std::string nobody = "127.0.0.1:1";
  HandMadeQueue(folder, "far-booklet", "booklet://" + nobody + "/duplex", kDuplex);
  HandMadeQueue(folder, "loop-booklet", "booklet:/duplex-booklet", "duplex-booklet");
  fs::path notPdf = folder / "notes.pdf";
  std::ofstream(notPdf) << "not a PDF\n";

  struct Case {
    const char* what;
    std::string lp;     // lp's arguments, before the document
    fs::path document;  //
    // In the job's state message; none where CUPS's filter, which turns the
    // document into a PDF, may fail first and say so in its words.
    std::string said;
    const char* real;  // the real printer, which receives nothing
  };
  const Case kCases[] = {
      {"a gutter that leaves no room for the pages", "-d duplex-booklet -o BookletGutter=400mm",
       score, "--gutter and --creep leave no room for the pages", kDuplex},
      {"an option value that the booklet does not take",
       "-d duplex-booklet -o BookletSignature=zero", score,
       "BookletSignature takes None, or a number of sheets", kDuplex},
      {"a document that is not a PDF, said to be one",
       "-d duplex-booklet -o document-format=application/pdf", notPdf, "", kDuplex},
      {"the real printer is gone", "-d doomed-booklet", score, "no printer \"doomed\"", kDuplex},
      {"the real printer refuses jobs", "-d refusing-booklet", score,
       "printer \"refusing\" refused the job", "refusing"},
      {"a user who may not print on the real printer", "-d guarded-booklet -U mallory", score,
       "printer \"guarded\" refused the job", "guarded"},
      {"no scheduler where the queue sends its booklets", "-d far-booklet", score,
       "no CUPS scheduler runs at " + nobody + ": it refuses the connection", kDuplex},
      {"a queue that prints on a booklet queue", "-d loop-booklet", score,
       "duplex-booklet is itself a booklet queue", kDuplex},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int before = LastJob();
    int id = Lp(c.lp + " " + test_files::Quoted(c.document.string()));
    ASSERT_NE(id, 0);
    test_cups::Job booklet = WaitForJob(id);
    EXPECT_EQ(booklet.state(), "aborted");
    std::string message = Unescaped(booklet.attributes["job-printer-state-message"]);
    EXPECT_NE(message.find(c.said), std::string::npos) << message;
    // And in CUPS's log, as an error of the job.
    if (!c.said.empty()) {
      EXPECT_NE(Log().find("[Job " + std::to_string(id) + "] booklet: " + c.said),
                std::string::npos);
    }
    // Nothing printed, neither a booklet nor the pages as they came.
    EXPECT_TRUE(JobsSince(c.real, before).empty());
  }
  // The user whom the real printer refuses is refused alone.
  int before = LastJob();
  int id = Lp("-d guarded-booklet -U musician " + test_files::Quoted(score.string()));
  EXPECT_EQ(WaitForJob(id).state(), "completed");
  EXPECT_EQ(JobsSince("guarded", before).size(), 1u);
}

}  // namespace

namespace {

TEST(BookletQueue, TheVerbMakesListsAndRemovesBookletQueuesAlone) {
  RealPrinters();
  FreshFolder();
  AddBookletQueue(kDuplex);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string said;  // on standard output, or standard error
  };
  const Case kCases[] = {
      {"made anew", {"add", kDuplex}, 0, "made anew duplex-booklet: every program's Print dialog"},
      {"no trial yet", {"add", kDuplex}, 0, "No trial on duplex yet"},
      {"listed", {}, 0, "duplex-booklet: prints booklets on duplex\n"},
      {"a booklet queue as the printer",
       {"add", "duplex-booklet"},
       2,
       "duplex-booklet is itself a booklet queue, which prints on duplex"},
      {"another queue's name", {"add", kDuplex, "--name", kSimplex}, 2, "not a booklet queue"},
      {"no such printer", {"add", "nosuch"}, 2, "no printer \"nosuch\""},
      {"a name CUPS cannot keep",
       {"add", kDuplex, "--name", "my booklets"},
       2,
       "'my booklets' cannot name a CUPS queue"},
      {"removing another queue", {"remove", kSimplex}, 2, "simplex is not a booklet queue"},
      {"removing what is not there", {"remove", "nosuch"}, 2, "no booklet queue nosuch"},
      {"not an action", {"frobnicate"}, 2, "'frobnicate' is not add, remove or release"},
      {"add without a printer", {"add"}, 2, "add needs the printer"},
      {"--name without add", {"release", "--name", "x"}, 2, "--name goes with add"},
      {"one too many", {"remove", "a", "b"}, 2, "'b' is one too many"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    Ran ran = Queue(c.args);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    EXPECT_NE((ran.out + ran.err).find(c.said), std::string::npos) << ran.out << ran.err;
  }

  // A queue of another name carries the printer's profile once a trial
  // made one; removed, it is gone, and the real printer stays.
  PrinterProfile profile;
  profile.printer = kDuplex;
  profile.flip = FlipEdge::Long;
  profile.otherEdge = true;
  ASSERT_NO_THROW(SaveProfile(profile));
  Ran added = Queue({"add", kDuplex, "--name", "studio"});
  ASSERT_EQ(added.status, 0) << added.err;
  EXPECT_EQ(added.out.find("No trial"), std::string::npos) << added.out;
  std::string ppd = test_files::Bytes(TheScheduler().Folder() / "root/ppd/studio.ppd");
  QueueSettings settings = ReadQueuePpd("studio.ppd", ppd);
  EXPECT_EQ(settings.profile, profile);
  EXPECT_TRUE(settings.tried);
  EXPECT_NE(Queue({}).out.find("studio: prints booklets on duplex\n"), std::string::npos);
  Ran removed = Queue({"remove", "studio"});
  EXPECT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(Queue({}).out.find("studio"), std::string::npos);
  EXPECT_EQ(Queue({"remove", "studio"}).status, 2);
  EXPECT_EQ(Queue({"add", kDuplex}).status, 0) << "the real printer stays";
}

// The backend as a program, as CUPS runs it: asked for devices it lists
// none; run by hand it says how it is run; a job that fails says so on an
// ERROR: line and sends nothing.
TEST(BookletBackend, RunAsCupsRunsItSaysWhatItDidOnItsLines) {
  RealPrinters();
  fs::path folder = FreshFolder();
  fs::path score = EightPages(folder);
  fs::path notPdf = folder / "notes.pdf";
  std::ofstream(notPdf) << "not a PDF\n";
  fs::path ppd = folder / "duplex-booklet.ppd";
  std::ofstream(ppd) << QueuePpd({DefaultProfile(kDuplex, true), false, "A4"});
  std::string environment = "DEVICE_URI=booklet:/duplex PPD=" + test_files::Quoted(ppd.string());
  std::string backend = test_files::Quoted(BOOKLET_BACKEND_PROGRAM);
  struct Case {
    const char* what;
    std::string command;
    int status;  // CUPS_BACKEND_OK or CUPS_BACKEND_FAILED
    std::string said;
    size_t jobs;
  };
  const Case kCases[] = {
      {"asked for its devices", backend, 0, "", 0},
      {"run by hand", backend + " 1 2", 1, "usage: booklet JOB-ID USER TITLE COPIES OPTIONS", 0},
      {"a job", environment + " " + backend + " 7 musician Sonata 2 '' " + score.string(), 0,
       "INFO: printed on duplex as job", 1},
      {"a job on standard input",
       environment + " " + backend + " 7 musician Sonata 1 'BookletSignature=1' <" + score.string(),
       0, "INFO: printed on duplex as job", 1},
      {"a document that is not a PDF",
       environment + " " + backend + " 8 musician notes 1 '' " + notPdf.string(), 1,
       "ERROR: booklet: \"notes\"", 0},
      {"no PPD",
       "DEVICE_URI=booklet:/duplex " + backend + " 8 musician notes 1 '' " + score.string(), 1,
       "ERROR: booklet: the queue has no PPD", 0},
      {"copies out of range",
       environment + " " + backend + " 9 musician Sonata 0 '' " + score.string(), 1,
       "ERROR: booklet: copies is '0'", 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int before = LastJob();
    std::string said;
    int status = test_files::Run(c.command, &said);
    EXPECT_EQ(status, c.status) << said;
    if (c.said.empty()) {
      EXPECT_EQ(said, "");
    } else {
      EXPECT_NE(said.find(c.said), std::string::npos) << said;
    }
    EXPECT_EQ(JobsSince(kDuplex, before).size(), c.jobs) << said;
  }
}

}  // namespace
