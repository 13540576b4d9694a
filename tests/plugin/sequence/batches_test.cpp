// Dividing long sequences into batches of whole sides or sheets, and the
// refusal of sequences that the record cannot hold.
#include "sequence/batches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "printed_sheets.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"

namespace {

BookletSettings Document(int pages, int blank, int pass, bool backwards = false) {
  BookletSettings settings{};
  settings.pageCount = static_cast<int16_t>(pages);
  settings.blankPage = static_cast<int16_t>(blank);
  settings.passMode = static_cast<int16_t>(pass);
  settings.pairBackwards = backwards ? 1 : 0;
  return settings;
}

std::string Sequence(const BookletSettings& settings) {
  char text[kSequenceBufferSize];
  ComposePageOrder(settings, text);
  if (settings.pairBackwards) ReversePairs(text);
  return text;
}

std::vector<std::string> Split(const std::string& text, int pass, int16_t* result = nullptr) {
  BookletSettings settings{};
  settings.passMode = static_cast<int16_t>(pass);
  memset(settings.batches, '#', sizeof settings.batches);
  int16_t ok = SplitIntoBatches(settings, text.c_str());
  if (result != nullptr) *result = ok;
  std::vector<std::string> batches;
  for (int i = 0; i < settings.batchCount; ++i) {
    EXPECT_NE(memchr(settings.batches[i], '\0', kBatchSlotSize), nullptr);
    batches.emplace_back(settings.batches[i]);
  }
  return batches;
}

std::string Join(const std::vector<std::string>& batches) {
  std::string joined;
  for (size_t i = 0; i < batches.size(); ++i) joined += (i ? "," : "") + batches[i];
  return joined;
}

TEST(SplitIntoBatches, CutsWholeSidesOrSheets) {
  struct Case {
    std::string text;
    int pass;
    std::vector<std::string> batches;
  };
  const Case cases[] = {
      // 40 pages in one pass: whole sheets of four numbers, as many as fit
      // 41 characters.
      {Sequence(Document(40, 40, SinglePass)),
       SinglePass,
       {"40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33", "32,9,10,31,30,11,12,29,28,13,14,27",
        "26,15,16,25,24,17,18,23,22,19,20,21"}},
      {Sequence(Document(21, 21, SinglePass)),
       SinglePass,
       {"21,1,2,21,21,3,4,21,20,5,6,19,18,7,8,17", "16,9,10,15,14,11,12,13"}},
      // A duplex pass: whole sides of two numbers.
      {Sequence(Document(30, 30, DuplexFirstPass)),
       DuplexFirstPass,
       {"30,1,30,3,28,5,26,7,24,9,22,11,20,13", "18,15"}},
      {Sequence(Document(120, 120, DuplexSecondPass)),
       DuplexSecondPass,
       {"2,119,4,117,6,115,8,113,10,111,12,109", "14,107,16,105,18,103,20,101,22,99,24,97",
        "26,95,28,93,30,91,32,89,34,87,36,85,38,83",  // 41 characters fill the slot
        "40,81,42,79,44,77,46,75,48,73,50,71,52,69", "54,67,56,65,58,63,60,61"}},
      // Sheets are counted from the start of the reversed sequence.
      {Sequence(Document(29, 29, SinglePass, true)),
       SinglePass,
       {"16,17,18,15,14,19,20,13,12,21,22,11", "10,23,24,9,8,25,26,7,6,27,28,5,4,29,29,3",
        "2,29,29,1"}},
      // 41 characters are longer than the field takes whole, and fit one
      // batch.
      {Sequence(Document(30, 1, DuplexFirstPass)),
       DuplexFirstPass,
       {"1,1,30,3,28,5,26,7,24,9,22,11,20,13,18,15"}},
      // Exactly 40 characters stay whole; so does anything shorter.
      {"1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15",
       DuplexFirstPass,
       {"1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15"}},
      {"7", SinglePass, {"7"}},
      {"", SinglePass, {}},
      // Any other pass value prints every side, so it cuts whole sheets.
      {Sequence(Document(40, 40, -1)),
       -1,
       {"40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33", "32,9,10,31,30,11,12,29,28,13,14,27",
        "26,15,16,25,24,17,18,23,22,19,20,21"}},
      // A text that does not end with a whole unit: its last batch holds the
      // rest.
      {"10,11,12,13,14,15,16,17,18,19,20,21,22,100,101",
       SinglePass,
       {"10,11,12,13,14,15,16,17,18,19,20,21", "22,100,101"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t ok = 0;
    EXPECT_EQ(Split(c.text, c.pass, &ok), c.batches);
    EXPECT_EQ(ok, 1);
  }
}

TEST(SplitIntoBatches, RefusesWhatTheRecordCannotHold) {
  struct Case {
    std::string text;
    int pass;
  };
  const Case cases[] = {
      {Sequence(Document(181, 181, SinglePass)), SinglePass},  // sixteen batches
      {std::string(45, '1'), DuplexFirstPass},                 // a number longer than a slot
      // Every number fits, but not one whole sheet.
      {"11111111111,22222222222,33333333333,44444444444,5", SinglePass},
      {"1," + std::string(42, '2'), DuplexSecondPass},
      {std::string(999, ','), SinglePass},  // longer than a sequence buffer
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t ok = 1;
    EXPECT_TRUE(Split(c.text, c.pass, &ok).empty());
    EXPECT_EQ(ok, 0);
  }
}

TEST(SplitIntoBatches, LeavesOtherFieldsAlone) {
  BookletSettings settings = Document(40, 40, SinglePass);
  settings.batchesPending = 5;
  settings.currentBatch = 9;
  settings.fingerprint.countA = 3;
  BookletSettings before = settings;
  SplitIntoBatches(settings, Sequence(settings).c_str());
  EXPECT_EQ(settings.batchCount, 3);
  EXPECT_EQ(settings.batchesPending, before.batchesPending);
  EXPECT_EQ(settings.currentBatch, before.currentBatch);
  EXPECT_EQ(memcmp(&settings.fingerprint, &before.fingerprint, sizeof before.fingerprint), 0);
  EXPECT_EQ(settings.pageCount, before.pageCount);
}

// Either the document's sequence is refused, or its batches are at most 15,
// each at most 41 characters; joined they give back the sequence, and
// printed one job after another they give the very sheets that the whole
// sequence would.
void ExpectPrintableOrRefused(const BookletSettings& settings) {
  SCOPED_TRACE(testing::Message() << settings.pageCount << " pages, pass " << settings.passMode
                                  << ", backwards " << settings.pairBackwards << ", blank "
                                  << settings.blankPage);
  if (!SequenceFits(settings)) {
    if (settings.blankPage == settings.pageCount) {
      EXPECT_GT(settings.pageCount, settings.passMode == SinglePass ? 180 : 332)
          << "refused too early";
    }
    return;
  }
  std::string text = Sequence(settings);
  ASSERT_LE(text.size(), static_cast<size_t>(kMaxSequenceLength));
  if (text.size() <= static_cast<size_t>(kLongestWholeSequence)) return;
  int16_t ok = 0;
  std::vector<std::string> batches = Split(text, settings.passMode, &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_LE(batches.size(), static_cast<size_t>(kMaxBatches));
  for (const std::string& batch : batches) {
    ASSERT_LE(batch.size(), static_cast<size_t>(kMaxBatchLength)) << batch;
    ASSERT_FALSE(batch.empty());
  }
  ASSERT_EQ(Join(batches), text);
  bool bothSides = settings.passMode == SinglePass;
  ASSERT_EQ(printing::PrintBatches(batches, bothSides),
            printing::PrintJob(printing::Numbers(text), bothSides));
}

// Every document up to 400 pages, every pass, both pair orders, blank pages
// of one to six characters.
TEST(SequenceFits, AcceptsOnlyWhatPrintsRightUpTo400Pages) {
  for (int pages = 1; pages <= 400; ++pages) {
    for (int pass : {DuplexFirstPass, DuplexSecondPass, SinglePass}) {
      for (bool backwards : {false, true}) {
        for (int blank : {pages, 1, -32768, 12345}) {
          ExpectPrintableOrRefused(Document(pages, blank, pass, backwards));
        }
      }
    }
  }
}

// Whoever has printed one duplex pass can print the other: both passes in
// both pair orders are accepted, or none of them.
TEST(SequenceFits, AcceptsBothDuplexPassesOrNeither) {
  for (int pages = 1; pages <= 700; ++pages) {
    for (int blank : {pages, 1, -32768}) {
      int16_t verdicts[4];
      int n = 0;
      for (int pass : {DuplexFirstPass, DuplexSecondPass}) {
        for (bool backwards : {false, true}) {
          verdicts[n++] = SequenceFits(Document(pages, blank, pass, backwards));
        }
      }
      EXPECT_TRUE(verdicts[0] == verdicts[1] && verdicts[1] == verdicts[2] &&
                  verdicts[2] == verdicts[3])
          << pages << " pages, blank " << blank;
      EXPECT_EQ(DuplexPassesFit(Document(pages, blank, SinglePass)), verdicts[0]);
    }
  }
}

TEST(SequenceFits, DrawsTheLineAt180And332Pages) {
  struct Case {
    int pages, blank, pass;
    bool fits;
  };
  const Case cases[] = {
      /* pages blank pass fits */
      {180, 180, SinglePass, true},
      {181, 181, SinglePass, false},
      {332, 332, DuplexSecondPass, true},
      {333, 333, DuplexSecondPass, false},
      {332, 332, DuplexFirstPass, true},
      {333, 333, DuplexFirstPass, false},
      // The first pass alone would fit, but its backs could not be printed.
      {333, 1, DuplexFirstPass, false},
      {333, 1, DuplexSecondPass, false},
      {0, 0, SinglePass, true},
      {32767, 32767, SinglePass, false},
      {32767, 32767, DuplexFirstPass, false},
      {32767, 32767, DuplexSecondPass, false},
  };
  for (const Case& c : cases) {
    for (bool backwards : {false, true}) {
      BookletSettings settings = Document(c.pages, c.blank, c.pass, backwards);
      EXPECT_EQ(SequenceFits(settings), c.fits ? 1 : 0)
          << c.pages << " pages, blank " << c.blank << ", pass " << c.pass << ", backwards "
          << backwards;
    }
  }
}

TEST(PlanBatches, HandlesNumbersOfAnyLength) {
  constexpr BatchPlanOutcome kPlanned = BatchPlanOutcome::Planned;
  constexpr BatchPlanOutcome kTooLong = BatchPlanOutcome::UnitTooLong;
  constexpr BatchPlanOutcome kTooMany = BatchPlanOutcome::TooManyBatches;
  // Sixteen sides of 41 characters, each a batch of its own.
  const std::vector<int16_t> sixteenFullSides(32, 20);
  struct Case {
    std::vector<int16_t> lengths;
    int16_t unit;
    BatchPlanOutcome outcome;
    int16_t count;
    std::vector<int16_t> firsts;
  };
  const Case cases[] = {
      /* lengths unit outcome count firsts */
      {{}, 2, kPlanned, 0, {}},
      {{40}, 2, kPlanned, 1, {0}},
      {{41}, 2, kPlanned, 1, {0}},        // one batch of 41 characters
      {{42}, 2, kTooLong, 0, {}},         // longer than any batch
      {{40, 1}, 2, kTooLong, 0, {}},      // a side of 42 characters
      {{40, 1}, 1, kPlanned, 2, {0, 1}},  // numbers one at a time
      {{20, 20, 1}, 4, kTooLong, 0, {}},  // 43 characters, and no whole sheet fits
      {{0, 0}, 2, kPlanned, 1, {0}},
      // Six sides of 9 characters (4 + comma + 4): four fit 41, two follow.
      {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 2, kPlanned, 2, {0, 8}},
      {{4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4}, 4, kPlanned, 2, {0, 8}},
      // Fifteen full batches are the most; a sixteenth is too many.
      {std::vector<int16_t>(sixteenFullSides.begin(), sixteenFullSides.end() - 2),
       2,
       kPlanned,
       15,
       {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24, 26, 28}},
      {sixteenFullSides, 2, kTooMany, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.lengths) + " unit " + std::to_string(c.unit));
    int16_t firsts[kMaxBatches] = {};
    BatchPlan plan =
        PlanBatches(c.lengths.data(), static_cast<int16_t>(c.lengths.size()), c.unit, firsts);
    EXPECT_EQ(plan.outcome, c.outcome);
    EXPECT_EQ(plan.count, c.count);
    if (plan.outcome == kPlanned) {
      EXPECT_EQ(std::vector<int16_t>(firsts, firsts + plan.count), c.firsts);
    }
  }
}

}  // namespace
