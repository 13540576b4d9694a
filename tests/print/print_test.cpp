// `booklet print` through the tests' scheduler: what each queue received,
// for every way a booklet goes to a printer. The queues' own defaults would
// scale, move, select, turn, mirror and staple the pages, put two on a side,
// flip on the long edge, print copies of each sheet, hold the job and use
// letter paper (print_bed.h); every job must say otherwise.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>
#include <vector>

#include "pdf_reader.h"
#include "print/cups_print.h"
#include "print/printer_profile.h"
#include "print_bed.h"
#include "test_scores.h"

namespace {

using namespace print_bed;

// A side as the reader finds it on a page of the received document: the
// page on its left and on its right, and whether they stand upside down.
struct SeenSide {
  int left;
  int right;
  bool upsideDown = false;
  friend bool operator==(const SeenSide&, const SeenSide&) = default;
};

void PrintTo(const SeenSide& side, std::ostream* out) {
  *out << side.left << "|" << side.right << (side.upsideDown ? " upside down" : "");
}

std::vector<SeenSide> ReadSides(const fs::path& document) {
  std::vector<SeenSide> sides;
  for (const reader::TextPage& page : reader::ReadText(document)) {
    reader::ReadSide side = reader::ReadAsSide(page);
    EXPECT_TRUE(side.problems.empty()) << testing::PrintToString(side.problems);
    sides.push_back({side.left.number, side.right.number, side.left.upsideDown});
  }
  return sides;
}

std::string Describe(const std::vector<SeenSide>& sides) {
  std::string text;
  for (const SeenSide& side : sides) {
    text += " " + std::to_string(side.left) + "|" + std::to_string(side.right) +
            (side.upsideDown ? "(upside down)" : "");
  }
  return text;
}

struct Expected {
  const char* sides;
  const char* media;
  int copies;
  std::vector<SeenSide> read;  // of the 8-page score
  const char* outputBin = "";  // "" for none asked for
};

PrinterProfile WithBin(PrinterProfile profile, const char* bin) {
  profile.outputBin = bin;
  return profile;
}

PrinterProfile Profile(const char* printer, bool twoPasses, FlipEdge flip, bool otherEdge,
                       bool backwardsFirst, bool backwardsSecond) {
  PrinterProfile profile;
  profile.printer = printer;
  profile.twoPasses = twoPasses;
  profile.flip = flip;
  profile.otherEdge = otherEdge;
  profile.backwardsFirst = backwardsFirst;
  profile.backwardsSecond = backwardsSecond;
  return profile;
}

// The 8-page score's sides: both of every sheet, the fronts, the backs, and
// those turned or last first.
const std::vector<SeenSide> kSingle = {{8, 1}, {2, 7}, {6, 3}, {4, 5}};
const std::vector<SeenSide> kSingleOtherEdge = {{8, 1}, {7, 2, true}, {6, 3}, {5, 4, true}};
const std::vector<SeenSide> kFronts = {{8, 1}, {6, 3}};
const std::vector<SeenSide> kFrontsBackwards = {{6, 3}, {8, 1}};
const std::vector<SeenSide> kBacks = {{2, 7}, {4, 5}};
const std::vector<SeenSide> kBacksBackwards = {{4, 5}, {2, 7}};

constexpr char kA4[] = "iso_a4_210x297mm";
constexpr char kA3[] = "iso_a3_297x420mm";

TEST(Print, EveryWayABookletGoesToAPrinterSendsJobsThatKeepItWhole) {
  struct Case {
    const char* what;
    std::optional<PrinterProfile> profile;
    std::vector<std::string> args;  // after the score
    std::vector<Expected> jobs;
    const char* said = "";  // in the output
  };
  const Case kCases[] = {
      // what, profile, arguments, the jobs: sides, media, copies, what they read
      {"the default printer, no profile",
       std::nullopt,
       {},
       {{"two-sided-short-edge", kA4, 1, kSingle}}},
      {"both sides, no profile",
       std::nullopt,
       {"--printer", kBothSides},
       {{"two-sided-short-edge", kA4, 1, kSingle}}},
      {"one side at a time, no profile",
       std::nullopt,
       {"--printer", kOneSide},
       {{"one-sided", kA4, 1, kFronts}, {"one-sided", kA4, 1, kBacks}}},
      {"both sides, the long edge, backs turned",
       Profile(kBothSides, false, FlipEdge::Long, true, false, false),
       {"--printer", kBothSides},
       {{"two-sided-long-edge", kA4, 1, kSingleOtherEdge}}},
      {"a printer of both sides found to need two passes",
       Profile(kBothSides, true, FlipEdge::Short, false, true, false),
       {"--printer", kBothSides},
       {{"one-sided", kA4, 1, kFrontsBackwards}, {"one-sided", kA4, 1, kBacks}}},
      {"two passes, the second backwards",
       Profile(kOneSide, true, FlipEdge::Short, false, false, true),
       {"--printer", kOneSide},
       {{"one-sided", kA4, 1, kFronts}, {"one-sided", kA4, 1, kBacksBackwards}},
       "2 sheets, second pass, the back sides, the last sheet first\n"},
      {"the second pass alone",
       Profile(kOneSide, true, FlipEdge::Short, false, false, true),
       {"--printer", kOneSide, "--pass", "second"},
       {{"one-sided", kA4, 1, kBacksBackwards}}},
      {"the first pass alone, no profile",
       std::nullopt,
       {"--printer", kOneSide, "--pass=first"},
       {{"one-sided", kA4, 1, kFronts}}},
      {"three copies on A3",
       std::nullopt,
       {"--copies", "3", "--paper", "a3"},
       {{"two-sided-short-edge", kA3, 3, kSingle}}},
      {"the output bin that the profile names",
       WithBin(Profile(kOneSide, true, FlipEdge::Short, false, false, false), "face-down"),
       {"--printer", kOneSide},
       {{"one-sided", kA4, 1, kFronts, "face-down"}, {"one-sided", kA4, 1, kBacks, "face-down"}}},
      {"a paper by the printer's own name, as lpoptions lists it",
       std::nullopt,
       {"--paper", "A3"},
       {{"two-sided-short-edge", kA3, 1, kSingle}}},
  };
  for (const Case& c : kCases) {
    SCOPED_TRACE(c.what);
    fs::path folder = FreshFolder();
    fs::path score = folder / "score.pdf";
    scores::WriteScore(score, scores::A4Pages(8));
    if (c.profile) {
      ASSERT_NO_THROW(SaveProfile(*c.profile));
    }
    std::string queue = c.args.size() > 1 && c.args[0] == "--printer" ? c.args[1] : kBothSides;
    int before = LastJob();
    std::vector<std::string> args = {score.string()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    Typing enter({""});
    Ran ran = Print(args, &enter);
    ASSERT_EQ(ran.status, 0) << ran.err;
    EXPECT_EQ(ran.out.find("booklet trial --printer") != std::string::npos, !c.profile) << ran.out;
    EXPECT_NE(ran.out.find(c.said), std::string::npos) << ran.out;
    // What to do, not what sounds like a fault.
    EXPECT_EQ(ran.out.find("backwards"), std::string::npos) << ran.out;
    std::vector<test_cups::Job> jobs = JobsSince(queue, before);
    ASSERT_EQ(jobs.size(), c.jobs.size()) << ran.out;
    for (size_t i = 0; i < jobs.size(); ++i) {
      SCOPED_TRACE("job " + std::to_string(i + 1));
      std::map<std::string, std::string>& a = jobs[i].attributes;
      EXPECT_EQ(jobs[i].state(), "completed");
      EXPECT_EQ(a["sides"], c.jobs[i].sides);
      EXPECT_EQ(a["media"], c.jobs[i].media);
      EXPECT_EQ(a["copies"], std::to_string(c.jobs[i].copies));
      // Every other attribute that the queue's defaults would spoil.
      for (const Spoiler& spoiler : kSpoilers) {
        if (spoiler.booklet != nullptr) {
          EXPECT_EQ(a[spoiler.attribute], spoiler.booklet) << spoiler.attribute;
        }
      }
      EXPECT_EQ(a.count("output-bin") ? a["output-bin"] : "", c.jobs[i].outputBin);
      std::vector<SeenSide> read = ReadSides(TheScheduler().Document(jobs[i].id));
      EXPECT_EQ(read, c.jobs[i].read) << "read" << Describe(read);
      EXPECT_EQ(a["page-ranges"], "1-" + std::to_string(read.size()));
    }
  }
}

// Each attribute that a booklet's job is sent with has a default in the
// tests' queues that would spoil the booklet, so that the test above sees
// the job set it.
TEST(Print, TheQueuesSpoilEveryAttributeThatABookletsJobSets) {
  std::string pdf;
  CupsJob job{"score.pdf", &pdf, 4, "one-sided", kA4, 2, "face-down"};
  for (const auto& attribute : BookletJobAttributes(job)) {
    const std::string& name = attribute.first;
    const std::string& value = attribute.second;
    bool spoiled = std::any_of(kSpoilers.begin(), kSpoilers.end(),
                               [&](const Spoiler& spoiler) { return name == spoiler.attribute; });
    EXPECT_TRUE(spoiled) << name << "=" << value << " has no spoiling default in the queues";
  }
}

}  // namespace
