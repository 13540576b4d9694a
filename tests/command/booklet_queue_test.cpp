// What a booklet queue is made of, without a scheduler: its device URI, its
// PPD read back as the backend reads it, a job's options read into the
// booklet's, and the names of the jobs it sends on.
#include "print/booklet_queue.h"

#include <gtest/gtest.h>

#include <string>

#include "base/error.h"
#include "print/queued_job.h"

namespace {

TEST(BookletQueue, ADeviceUriNamesThePrinterWhateverItsName) {
  // Each name, including non-ASCII letters, a space, '#', '%' and '?', must survive the trip
  // through BookletDeviceUri and TargetOfDeviceUri unchanged, and a local URI reads back with an
  // empty server.
  for (const std::string printer : {"office", "Büro drucker#2", "a%b?c"}) {
    SCOPED_TRACE(printer);
    std::optional<BookletTarget> target = TargetOfDeviceUri(BookletDeviceUri(printer));
    ASSERT_TRUE(target);
    EXPECT_EQ(target->printer, printer);
    EXPECT_EQ(target->server, "");
  }
  // With an authority, the host and port become the server and the single path segment becomes the
  // printer.
  std::optional<BookletTarget> far = TargetOfDeviceUri("booklet://print-server:631/office");
  ASSERT_TRUE(far);
  EXPECT_EQ(far->server, "print-server:631");
  EXPECT_EQ(far->printer, "office");
  // A URI of another scheme, or an empty one, gives no target. A booklet URI whose rest cannot be
  // read throws instead.
  EXPECT_FALSE(TargetOfDeviceUri("ipp://localhost/printers/office"));
  EXPECT_FALSE(TargetOfDeviceUri(""));
  // Cases that must throw: no path, a bare slash, two path segments, a cut-off percent escape, and
  // a server with no printer.
  for (const char* bad :
       {"booklet:", "booklet:/", "booklet:/a/b", "booklet:/%4", "booklet://h:1"}) {
    SCOPED_TRACE(bad);
    EXPECT_THROW(TargetOfDeviceUri(bad), CommandError);
  }
}

TEST(BookletQueue, ThePpdCarriesTheProfileAndTheOptionsDefaults) {
  // stackBack and backwardsFirst are set away from their defaults so that the round trip shows the
  // PPD carries them.
  PrinterProfile profile = DefaultProfile("office", false);
  profile.stackBack = StackBack::TurnedRound;
  profile.backwardsFirst = true;
  // The PPD must name the PDF filter, leave copies to the scheduler and give the page size it was
  // asked for as the default.
  std::string ppd = QueuePpd({profile, true, "Letter"});
  EXPECT_NE(ppd.find("*cupsFilter: \"application/vnd.cups-pdf 0 -\""), std::string::npos);
  EXPECT_NE(ppd.find("*cupsManualCopies: False"), std::string::npos);
  EXPECT_NE(ppd.find("*DefaultPageSize: Letter"), std::string::npos);
  // Reading the PPD back must give the same profile, the flag passed second to QueuePpd as tried,
  // and Page as the sheet default.
  QueueSettings settings = ReadQueuePpd("office.ppd", ppd);
  EXPECT_EQ(settings.profile, profile);
  EXPECT_TRUE(settings.tried);
  EXPECT_EQ(settings.defaults.at("BookletSheet"), "Page");
  EXPECT_FALSE(ReadQueuePpd("office.ppd", QueuePpd({profile, false, "A4"})).tried);
  // A PPD without the queue's entries is refused rather than read as defaults.
  EXPECT_THROW(ReadQueuePpd("other.ppd", "*PPD-Adobe: \"4.3\"\n"), CommandError);
  // PWG media names map to PPD page sizes. A name with no match, or an empty one, falls back to
  // A4.
  EXPECT_EQ(QueuePageSize("na_letter_8.5x11in"), "Letter");
  EXPECT_EQ(QueuePageSize("iso_a5_148x210mm"), "A5");
  EXPECT_EQ(QueuePageSize("oe_photo-l_3.5x5in"), "A4");
  EXPECT_EQ(QueuePageSize(""), "A4");
}

TEST(BookletQueue, AJobsOptionsShapeTheBooklet) {
  QueueSettings settings =
      ReadQueuePpd("q.ppd", QueuePpd({DefaultProfile("p", true), false, "A4"}));
  // An administrator's defaults, as lpadmin -o BookletGutter-default=4mm writes them.
  settings.defaults["BookletGutter"] = "4mm";
  struct Case {
    const char* options;
    const char* error;  // in the message; nullptr: taken
    const char* paper;  // the sheet's media; "" for the page's size
    int sheetsEach;
    double gutterMm;
    double creepMm;
  };
  // sheetsEach is 0 both for None and when no signature is given. Custom.1.5 reads as 1.5 mm of
  // creep.
  const Case kCases[] = {
      // options, error, paper, sheets each, gutter, creep
      {"", nullptr, "", 0, 4, 0},
      {"BookletSheet=A3 BookletSignature=5", nullptr, "iso_a3_297x420mm", 5, 4, 0},
      {"BookletSheet=tabloid BookletSignature=None", nullptr, "na_ledger_11x17in", 0, 4, 0},
      {"BookletGutter=10mm BookletCreep=Custom.1.5", nullptr, "", 0, 10, 1.5},
      {"BookletGutter=0 copies=3 page-ranges=1-4 number-up=2", nullptr, "", 0, 0, 0},
      {"BookletSignature=zero", "BookletSignature takes None, or a number of sheets", "", 0, 0, 0},
      {"BookletSignature=2.5", "BookletSignature takes", "", 0, 0, 0},
      {"BookletSignature=0", "BookletSignature takes", "", 0, 0, 0},
      {"BookletGutter=-1mm", "BookletGutter takes a width in mm from 0 to 1000", "", 0, 0, 0},
      {"BookletCreep=1001", "BookletCreep takes", "", 0, 0, 0},
      {"BookletSheet=napkin", "BookletSheet takes Page, or a paper name", "", 0, 0, 0},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.options);
    // An error case passes only if JobBookletOptions throws CommandError and its message contains
    // the expected text.
    if (c.error != nullptr) {
      try {
        JobBookletOptions(settings, c.options);
        ADD_FAILURE() << "taken";
      } catch (const CommandError& e) {
        EXPECT_NE(std::string(e.what()).find(c.error), std::string::npos) << e.what();
      }
      continue;
    }
    BookletOptions options = JobBookletOptions(settings, c.options);
    // No paper means the booklet keeps the page's own size, compared here as "".
    EXPECT_EQ(options.paper ? options.paper->media : "", c.paper);
    EXPECT_EQ(options.sheetsEach, c.sheetsEach);
    // Gutter and creep come back in points: for example, 10 mm becomes 10 * kPointsPerMm.
    EXPECT_NEAR(options.gutter, c.gutterMm * kPointsPerMm, 1e-9);
    EXPECT_NEAR(options.creep, c.creepMm * kPointsPerMm, 1e-9);
  }
}

TEST(BookletQueue, AJobsNameSaysItIsABookletAndWhatToDoBeforeItsRelease) {
  PlannedJob single{Pass::kSingle, false, false, "two-sided-short-edge"};
  PlannedJob second{Pass::kSecond, false, false, "one-sided"};
  // A single-pass job only gets ", booklet" added to its title. An empty title is named
  // "untitled".
  EXPECT_EQ(BookletJobName("Sonata", single, true, StackBack::TurnedOver), "Sonata, booklet");
  EXPECT_EQ(BookletJobName("", single, true, StackBack::TurnedOver), "untitled, booklet");
  EXPECT_EQ(BookletJobName("Sonata", second, false, StackBack::AsItCameOut),
            "Sonata, booklet (second pass): put the printed stack back into the tray as it came "
            "out, not turned over, then release this job");
  // A long title is cut, within IPP's 255 bytes, never inside a character.
  std::string title;
  // Each é is two bytes in UTF-8, so this title is 400 bytes, too long to fit.
  for (int i = 0; i < 200; ++i) title += "é";
  std::string name = BookletJobName(title, second, false, StackBack::TurnedOverRound);
  EXPECT_LE(name.size(), 255u);
  // The first byte of é followed by the ellipsis would mean the cut fell inside a character.
  EXPECT_EQ(name.find("\xc3..."), std::string::npos);
  EXPECT_NE(name.find("...,"), std::string::npos);
  // Cutting takes bytes from the title only. The release instruction stays whole at the end.
  EXPECT_EQ(name.substr(name.size() - std::string(kReleaseWords).size()), kReleaseWords);
  // In runs: each job names its run; a later run's first pass waits for
  // the run before to be taken out and paper put in.
  PlannedJob first{Pass::kFirst, false, false, "one-sided"};
  // The run is given as run number, run count and a sheet count. Run 1's first pass has nothing to
  // do before release.
  EXPECT_EQ(BookletJobName("Sonata", first, true, StackBack::TurnedOver, {1, 3, 50}),
            "Sonata, booklet (run 1 of 3, first pass)");
  EXPECT_EQ(BookletJobName("Sonata", second, false, StackBack::TurnedOver, {1, 3, 50}),
            "Sonata, booklet (run 1 of 3, second pass): put the printed stack back into the tray "
            "turned over on its short edge, then release this job");
  // A later run's first pass names the run before and uses the third field as the number of sheets
  // to load.
  EXPECT_EQ(BookletJobName("Sonata", first, false, StackBack::TurnedOver, {2, 3, 20}),
            "Sonata, booklet (run 2 of 3, first pass): take run 1 out of the output tray, put 20 "
            "sheets of paper into the tray, then release this job");
}

}  // namespace
