// The sheet is one that the printer offers: a sheet that the queue does not
// list is refused before any job is sent, naming the nearest it offers and
// the option that picks one; every paper of the queue's own list, by the
// names that `lpoptions -l` shows, prints.
#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "print_bed.h"
#include "test_scores.h"

namespace {

using namespace print_bed;

// The names of the queue's papers, as `lpoptions -p QUEUE -l` lists them.
std::vector<std::string> PapersThatLpoptionsLists(const std::string& queue) {
  std::string command = "lpoptions -h " + TheScheduler().Server() + " -p " + queue + " -l";
  FILE* pipe = popen(command.c_str(), "r");
  std::string said;
  char buffer[4096];
  for (size_t n; pipe != nullptr && (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;) {
    said.append(buffer, n);
  }
  if (pipe != nullptr) pclose(pipe);
  // "PageSize/Media Size: *A4 A3 Letter Choir"
  std::istringstream lines(said);
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("PageSize/", 0) != 0) continue;
    std::istringstream words(line.substr(line.find(':') + 1));
    std::vector<std::string> names;
    for (std::string word; words >> word;) names.push_back(word[0] == '*' ? word.substr(1) : word);
    return names;
  }
  ADD_FAILURE() << command << " lists no papers:\n" << said;
  return {};
}

TEST(PrintPaper, EveryPaperOfTheQueuesOwnListPrints) {
  fs::path score = FreshFolder() / "score.pdf";
  scores::WriteScore(score, scores::A4Pages(8));
  struct Expected {
    const char* name;
    const char* media;
  };
  // The test printer's list: three papers that every table knows, and one
  // of its own name.
  const std::vector<Expected> kPapers = {{"A4", "iso_a4_210x297mm"},
                                         {"A3", "iso_a3_297x420mm"},
                                         {"Letter", "na_letter_8.5x11in"},
                                         {"Choir", "custom_239.89x319.97mm_239.89x319.97mm"}};
  std::vector<std::string> names = PapersThatLpoptionsLists(kOneSide);
  ASSERT_EQ(names.size(), kPapers.size()) << testing::PrintToString(names);
  for (size_t i = 0; i < names.size(); ++i) {
    SCOPED_TRACE(names[i]);
    EXPECT_EQ(names[i], kPapers[i].name);
    int before = LastJob();
    Ran ran =
        Print({score.string(), "--printer", kOneSide, "--paper", names[i], "--pass", "first"});
    ASSERT_EQ(ran.status, 0) << ran.err;
    std::vector<test_cups::Job> jobs = JobsSince(kOneSide, before);
    ASSERT_EQ(jobs.size(), 1u);
    EXPECT_EQ(jobs[0].attributes["media"], kPapers[i].media);
  }
}

TEST(PrintPaper, ASheetTheQueueDoesNotListIsRefusedBeforeAnyJob) {
  fs::path folder = FreshFolder();
  fs::path a4 = folder / "a4.pdf";
  scores::WriteScore(a4, scores::A4Pages(8));
  // A score of B5 pages: the sheet is the size of its first page.
  fs::path b5 = folder / "b5.pdf";
  std::vector<scores::PageShape> pages(8);
  for (scores::PageShape& page : pages) {
    page.width = 176 * 72 / 25.4;
    page.height = 250 * 72 / 25.4;
  }
  scores::WriteScore(b5, pages);
  struct Case {
    const char* what;
    std::vector<std::string> args;
    std::string said;
  };
  const Case kCases[] = {
      {"--paper a size of the user's own",
       {a4.string(), "--printer", kBothSides, "--paper", "250x353"},
       "the booklet's sheet, 250 x 353 mm (--paper 250x353), is not a paper that both-sides "
       "offers, and nothing is sent. The nearest it offers: A4 (210 x 297 mm), Letter (216 x "
       "279 mm) and A3 (297 x 420 mm); --paper A4 prints on the first (lpoptions -p both-sides "
       "-l lists them all)"},
      {"--paper a named paper",
       {a4.string(), "--printer", kOneSide, "--paper", "a5"},
       "the booklet's sheet, 148 x 210 mm (--paper a5), is not a paper that one-side offers"},
      {"the score's own size",
       {b5.string(), "--printer", kOneSide},
       "the booklet's sheet, 176 x 250 mm (the size of the score's first page), is not a paper "
       "that one-side offers, and nothing is sent. The nearest it offers: Letter (216 x 279 mm), "
       "A4 (210 x 297 mm) and Choir (240 x 320 mm); --paper Letter prints on the first"},
      {"a paper of no name at all",
       {a4.string(), "--printer", kOneSide, "--paper", "foolscap-ish"},
       "--paper takes a paper name such as a4"},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    int before = LastJob();
    Ran ran = Print(c.args);
    EXPECT_EQ(ran.status, 2);
    EXPECT_NE(ran.err.find(c.said), std::string::npos) << ran.err;
    EXPECT_EQ(JobsSince(kBothSides, before).size() + JobsSince(kOneSide, before).size(), 0u);
  }
  // The paper's own names are offered where --paper takes none.
  Ran ran = Print({a4.string(), "--printer", kOneSide, "--paper", "foolscap-ish"});
  EXPECT_NE(ran.err.find("or one of the papers of printer one-side: A4, A3, Letter, Choir; not "
                         "'foolscap-ish'"),
            std::string::npos)
      << ran.err;
}

}  // namespace
