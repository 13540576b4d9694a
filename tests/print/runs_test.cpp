// `booklet print` of many sheets in two passes: in runs of whole booklets
// that fit the tray, each run's first pass, the prompt, its second pass,
// then the next run; and every stop (before the first job, while a job
// waits on a stopped printer, at the prompt between the passes, between two
// runs) saying what was sent, what will still print, and the line that
// sends the rest, which then prints exactly the rest.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pdf_reader.h"
#include "print/printer_profile.h"
#include "print_bed.h"
#include "test_scores.h"

namespace {

using namespace print_bed;

fs::path AScore(const fs::path& folder, int pages, const std::string& name = "score.pdf") {
  fs::path score = folder / name;
  scores::WriteScore(score, scores::A4Pages(pages));
  return score;
}

std::string Bytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The pages on the sides of a document that a queue received, left and
// right of each side: "8|1 6|3".
std::string PagesOf(const fs::path& document) {
  std::string text;
  for (const reader::TextPage& page : reader::ReadText(document)) {
    reader::ReadSide side = reader::ReadAsSide(page);
    text += (text.empty() ? "" : " ") + std::to_string(side.left.number) + "|" +
            std::to_string(side.right.number);
  }
  return text;
}

// The line that a message says to type after "type", as its words: the
// command's arguments after "booklet print". `nth`: the first or a later
// one.
std::vector<std::string> LineToType(const std::string& message, int nth = 1) {
  size_t at = 0;
  for (int i = 0; i < nth; ++i) {
    at = message.find("type\n  booklet print ", at);
    if (at == std::string::npos) {
      ADD_FAILURE() << "no line to type in:\n" << message;
      return {};
    }
    at += std::string("type\n  booklet print ").size();
  }
  std::istringstream words(message.substr(at, message.find('\n', at) - at));
  std::vector<std::string> args;
  for (std::string word; words >> word;) args.push_back(word);
  return args;
}

// The jobs after `before` on the queue, as "name copies=N": what each run
// sent.
std::string Described(const std::vector<test_cups::Job>& jobs) {
  std::string text;
  for (const test_cups::Job& job : jobs) {
    std::map<std::string, std::string> a = job.attributes;
    text += a["job-name"] + " copies=" + a["copies"] + "\n";
  }
  return text;
}

TEST(PrintRuns, ThirtyCopiesOfFortyPagesOnAOneSidedPrinterGoInRunsThatFitTheTray) {
  fs::path score = AScore(FreshFolder(), 40, "s40.pdf");
  int before = LastJob();
  Typing enter(std::vector<std::string>(11, ""));
  Ran ran = Print({score.string(), "--printer", kOneSide, "--copies", "30"}, &enter);
  ASSERT_EQ(ran.status, 0) << ran.err;
  // The default run of 50 sheets: 6 runs of 5 copies of 10 sheets.
  EXPECT_NE(ran.out.find("30 copies of 10 sheets go in 6 runs of 5 copies (50 sheets; a run "
                         "holds at most 50 sheets, --run)"),
            std::string::npos)
      << ran.out;
  std::vector<test_cups::Job> jobs = JobsSince(kOneSide, before);
  std::string expected;
  for (int run = 1; run <= 6; ++run) {
    for (const char* pass : {"first", "second"}) {
      expected += "s40.pdf (run " + std::to_string(run) + " of 6, " + pass + " pass) copies=5\n";
    }
  }
  EXPECT_EQ(Described(jobs), expected);
  ASSERT_EQ(jobs.size(), 12u);
  // Every run sends the same fronts and backs: whole booklets.
  EXPECT_EQ(PagesOf(TheScheduler().Document(jobs[0].id)),
            "40|1 38|3 36|5 34|7 32|9 30|11 28|13 26|15 24|17 22|19");
  for (size_t i = 2; i < jobs.size(); ++i) {
    EXPECT_EQ(Bytes(TheScheduler().Document(jobs[i].id)),
              Bytes(TheScheduler().Document(jobs[i % 2].id)))
        << "job " << i + 1;
  }
  // Each second pass after the words on the stack and a prompt naming its
  // run; each later run after the words on taking the run out.
  for (int run = 1; run <= 6; ++run) {
    std::string r = std::to_string(run);
    EXPECT_NE(ran.out.find("Then press Enter for the second pass of run " + r + " of 6."),
              std::string::npos)
        << r;
    if (run > 1) {
      EXPECT_NE(ran.out.find("Run " + std::to_string(run - 1) +
                             " of 6 is printed: take its "
                             "sheets out of the output tray and set them aside, and put 50 "
                             "sheets of paper into the tray for run " +
                             r + ". Then press Enter for run " + r + " of 6."),
                std::string::npos)
          << r;
    }
  }
  EXPECT_EQ(enter.LinesRead(), 11u);
}

// One copy of more sheets than a run holds: each run whole booklets, never
// a booklet cut; and the run's size from --run and from the profile.
TEST(PrintRuns, ACopyLargerThanARunGoesInRunsOfWholeBooklets) {
  fs::path folder = FreshFolder();
  fs::path score = AScore(folder, 40);
  // Booklets of 3, 3, 3 and 1 sheets; runs of at most 6 sheets.
  int before = LastJob();
  Typing enter(std::vector<std::string>(3, ""));
  Ran ran =
      Print({score.string(), "--printer", kOneSide, "--signature", "3", "--run", "6"}, &enter);
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("each copy in 2 runs of whole booklets, booklets 1 and 2 (6 sheets), "
                         "then booklets 3 and 4 (4 sheets)"),
            std::string::npos)
      << ran.out;
  std::vector<test_cups::Job> jobs = JobsSince(kOneSide, before);
  ASSERT_EQ(jobs.size(), 4u);
  EXPECT_EQ(PagesOf(TheScheduler().Document(jobs[0].id)), "12|1 10|3 8|5 24|13 22|15 20|17");
  EXPECT_EQ(PagesOf(TheScheduler().Document(jobs[3].id)), "26|35 28|33 30|31 38|39");
  // The profile's run: what the trial found the tray holds.
  PrinterProfile profile = DefaultProfile(kOneSide, false);
  profile.runSheets = 20;
  ASSERT_NO_THROW(SaveProfile(profile));
  before = LastJob();
  Typing again(std::vector<std::string>(5, ""));
  ran = Print({score.string(), "--printer", kOneSide, "--copies", "5"}, &again);
  ASSERT_EQ(ran.status, 0) << ran.err;
  EXPECT_NE(ran.out.find("5 copies of 10 sheets go in 3 runs (a run holds at most 20 sheets, "
                         "--run): 2 of 2 copies (20 sheets) and the last of 1 copy (10 sheets)"),
            std::string::npos)
      << ran.out;
  EXPECT_EQ(JobsSince(kOneSide, before).size(), 6u);
}

// A printer of both sides prints every copy in one job: it needs no runs.
TEST(PrintRuns, APrinterOfBothSidesNeedsNoRuns) {
  fs::path score = AScore(FreshFolder(), 40);
  int before = LastJob();
  Ran ran = Print({score.string(), "--printer", kBothSides, "--copies", "30", "--run", "5"});
  ASSERT_EQ(ran.status, 0) << ran.err;
  std::vector<test_cups::Job> jobs = JobsSince(kBothSides, before);
  ASSERT_EQ(jobs.size(), 1u);
  EXPECT_EQ(jobs[0].attributes["copies"], "30");
  EXPECT_EQ(ran.out.find("run"), std::string::npos) << ran.out;
}

// Waits until the queue holds a job after `before`; returns its id.
int NextJob(const std::string& queue, int before) {
  for (int i = 0; i < 500; ++i) {
    std::vector<test_cups::Job> jobs = JobsSince(queue, before);
    if (!jobs.empty()) return jobs.front().id;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  ADD_FAILURE() << "no job came to " << queue;
  return 0;
}

// The user stops at each point where a print can stop: every stop exits 2
// and says what was sent, and the line it gives prints exactly the rest.
TEST(PrintStops, EveryStopSaysWhatWasSentAndTheLineThatSendsTheRest) {
  fs::path folder = FreshFolder();
  fs::path score = AScore(folder, 8);
  const std::string kPrinter = "stops-here";
  TheScheduler().AddQueue(kPrinter, test_cups::Model::OneSide);
  struct Case {
    const char* what;
    std::vector<std::string> args;  // after the score
    std::vector<std::string> typing;
    std::function<void(size_t)> beforeLine;  // before each line typed
    std::vector<std::string> said;           // in the message, in order
    size_t sent;                             // the jobs sent before the stop
    std::string goOn;                        // the line to type, after the score
    size_t rest;                             // the jobs that the line sends
  };
  auto ctrlC = [](size_t line) {
    return [line](size_t at) {
      if (at == line) raise(SIGINT);
    };
  };
  const Case kCases[] = {
      {"the end of input at the prompt between the passes",
       {"--copies", "2"},
       {},
       {},
       {"stopped before the second pass.", "Printed: job ",
        "Not sent: the second pass. To go on later, put the stack back as above and type"},
       1,
       " --printer stops-here --copies 2 --pass second",
       1},
      {"Ctrl-C at the prompt between two runs",
       {"--copies", "2", "--run", "2"},
       {"", ""},
       ctrlC(1),
       {"stopped before run 2 of 2.", "Printed: jobs ",
        "Not sent: run 2 of 2. To go on later, type"},
       2,
       " --printer stops-here --copies 2 --run 2 --from-run 2",
       2},
      {"the end of input at the prompt between two runs",
       {"--copies", "3", "--run", "2", "--from-run", "2"},
       {""},
       {},
       {"stopped before run 3 of 3.", "Not sent: run 3 of 3. To go on later, type"},
       2,
       " --printer stops-here --copies 3 --run 2 --from-run 3",
       2},
      {"Ctrl-C at the prompt between the passes of a later run",
       {"--copies", "3", "--run", "2"},
       {"", "", ""},
       ctrlC(2),
       {"stopped before the second pass of run 2 of 3.",
        "Not sent: the second pass of run 2 of 3, and run 3. To go on later, put the stack "
        "back as above and type"},
       3,
       " --printer stops-here --copies 3 --run 2 --from-run 2 --pass second",
       3},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int before = LastJob();
    std::vector<std::string> args = {score.string(), "--printer", kPrinter};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Typing typing(c.typing, c.beforeLine);
    Ran ran = Print(args, &typing);
    EXPECT_EQ(ran.status, 2) << ran.out;
    size_t at = 0;
    for (const std::string& words : c.said) {
      at = ran.err.find(words, at);
      EXPECT_NE(at, std::string::npos) << "\"" << words << "\" not in:\n" << ran.err;
    }
    std::vector<test_cups::Job> sent = JobsSince(kPrinter, before);
    ASSERT_EQ(sent.size(), c.sent) << ran.out;
    for (const test_cups::Job& job : sent) EXPECT_EQ(job.state(), "completed");
    std::vector<std::string> goOn = LineToType(ran.err);
    std::string line;
    for (size_t i = 1; i < goOn.size(); ++i) line += " " + goOn[i];
    EXPECT_EQ(line, c.goOn);
    // The line prints the rest, and no more.
    Typing enter(std::vector<std::string>(c.rest, ""));
    Ran rest = Print(goOn, &enter);
    EXPECT_EQ(rest.status, 0) << rest.err;
    EXPECT_EQ(JobsSince(kPrinter, before).size(), c.sent + c.rest);
  }
}

// Ctrl-C while a job waits on a stopped printer: the job stays in the
// queue, and will print; the message says how to cancel it, and gives the
// lines for either way.
TEST(PrintStops, CtrlCWhileAJobWaitsOnAStoppedPrinterSaysItWillStillPrint) {
  fs::path score = AScore(FreshFolder(), 8);
  const std::string kPrinter = "waits-here";
  TheScheduler().AddQueue(kPrinter, test_cups::Model::OneSide);
  ASSERT_EQ(TheScheduler().Run("cupsdisable", kPrinter), 0);
  int before = LastJob();
  std::thread user([&] {
    NextJob(kPrinter, before);
    // Ctrl-C, while the command follows the job.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(getpid(), SIGINT);
  });
  Ran ran = Print({score.string(), "--printer", kPrinter});
  user.join();
  EXPECT_EQ(ran.status, 2);
  std::vector<test_cups::Job> jobs = JobsSince(kPrinter, before);
  ASSERT_EQ(jobs.size(), 1u);
  std::string id = std::to_string(jobs[0].id);
  EXPECT_EQ(jobs[0].state(), "pending");
  EXPECT_NE(
      ran.err.find("booklet print: stopped while job " + id + " (the first pass) waits on " +
                   kPrinter + ": it is sent, and prints when the printer starts (cupsenable " +
                   kPrinter + "); cancel " + id + " cancels it."),
      std::string::npos)
      << ran.err;
  EXPECT_NE(ran.err.find("Not sent: the second pass. Once job " + id +
                         " has printed, put the stack back as above and type"),
            std::string::npos)
      << ran.err;
  EXPECT_EQ(LineToType(ran.err, 1).back(), "second");
  EXPECT_NE(ran.err.find("If you cancel job " + id + " instead, type"), std::string::npos)
      << ran.err;
  // The printer starts: the first pass prints, and the line sends the second.
  ASSERT_EQ(TheScheduler().Run("cupsenable", kPrinter), 0);
  Ran second = Print(LineToType(ran.err, 1));
  EXPECT_EQ(second.status, 0) << second.err;
  jobs = JobsSince(kPrinter, before);
  ASSERT_EQ(jobs.size(), 2u);
  EXPECT_EQ(jobs[0].state(), "completed");
  EXPECT_EQ(PagesOf(TheScheduler().Document(jobs[1].id)), "2|7 4|5");
}

// A booklet thicker than folds well: at a terminal the command asks before
// it prints, and a stop there is a stop before the first job; with --yes,
// or without a terminal, it goes on after the note.
TEST(PrintStops, AThickBookletAsksAtATerminalAndAStopThereSendsNothing) {
  fs::path score = AScore(FreshFolder(), 88);  // one booklet of 22 sheets
  struct Case {
    const char* what;
    bool terminal;
    std::vector<std::string> args;  // after the score
    std::vector<std::string> typing;
    std::function<void(size_t)> beforeLine;
    int status;
    size_t booklets;   // in the job that is sent; 0 for none sent
    std::string said;  // in the output and the errors
  };
  const Case kCases[] = {
      {"the end of input at the question",
       true,
       {},
       {},
       {},
       2,
       0,
       "booklet print: stopped before anything was sent. To print it as 2 booklets, type\n"
       "  booklet print SCORE --printer both-sides --signature 11\n"
       "or as one, type\n"
       "  booklet print SCORE --printer both-sides --yes\n"},
      {"Ctrl-C at the question",
       true,
       {},
       {""},
       [](size_t) { raise(SIGINT); },
       2,
       0,
       "stopped before anything was sent"},
      {"an answer that is neither, then two booklets",
       true,
       {},
       {"3", "2"},
       {},
       0,
       2,
       "'3' is neither: type 1 or 2, or press Enter"},
      {"one booklet after all", true, {}, {"1"}, {}, 0, 1, "1. as one booklet of 22 sheets"},
      {"--yes", true, {"--yes"}, {}, {}, 0, 1, "note: one booklet of 22 sheets"},
      {"no terminal", false, {}, {}, {}, 0, 1, "note: one booklet of 22 sheets"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int before = LastJob();
    std::vector<std::string> args = {score.string(), "--printer", kBothSides};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Typing typing(c.typing, c.beforeLine);
    Ran ran = c.terminal ? PrintAtATerminal(args, &typing) : Print(args, &typing);
    EXPECT_EQ(ran.status, c.status) << ran.err;
    std::string said = ran.out + ran.err;
    for (size_t at; (at = said.find(score.string())) != std::string::npos;) {
      said.replace(at, score.string().size(), "SCORE");
    }
    EXPECT_NE(said.find(c.said), std::string::npos) << said;
    EXPECT_EQ(said.find("Print it\n") != std::string::npos, c.terminal && c.args.empty()) << said;
    std::vector<test_cups::Job> jobs = JobsSince(kBothSides, before);
    ASSERT_EQ(jobs.size(), c.booklets == 0 ? 0u : 1u);
    if (c.booklets > 0) {
      // One booklet's first side holds pages 88 and 1; two booklets' first,
      // pages 44 and 1.
      std::string pages = PagesOf(TheScheduler().Document(jobs[0].id));
      EXPECT_EQ(pages.substr(0, pages.find(' ')), c.booklets == 1 ? "88|1" : "44|1");
    }
  }
}

}  // namespace
