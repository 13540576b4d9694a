// Dividing long sequences into batches, and the refusal of sequences that
// the record cannot hold.
#include "sequence/batches.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "booklet_settings.h"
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

std::vector<std::string> Split(const std::string& text, int16_t* result = nullptr) {
  BookletSettings settings{};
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

TEST(SplitIntoBatches, CutsAsTheExamplesShow) {
  struct Case {
    std::string text;
    std::vector<std::string> batches;
  };
  const Case cases[] = {
      // 40 pages in one pass: the first cut lands on exactly 40 characters
      // with its comma, the second jumps from 38 to 41.
      {Sequence(Document(40, 40, SinglePass)),
       {"40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33", "32,9,10,31,30,11,12,29,28,13,14,27,26,15",
        "16,25,24,17,18,23,22,19,20,21"}},
      {Sequence(Document(21, 21, SinglePass)),
       {"21,1,2,21,21,3,4,21,20,5,6,19,18,7,8,17", "16,9,10,15,14,11,12,13"}},
      // The taken part reaches 40 one number before the end: the last batch
      // is that number alone.
      {Sequence(Document(30, 30, DuplexFirstPass)),
       {"30,1,30,3,28,5,26,7,24,9,22,11,20,13,18", "15"}},
      // A batch of 41 characters fills its slot.
      {Sequence(Document(29, 29, SinglePass, true)),
       {"16,17,18,15,14,19,20,13,12,21,22,11,10,23", "24,9,8,25,26,7,6,27,28,5,4,29,29,3,2,29",
        "29,1"}},
      // Exactly 40 characters stay whole; so does anything shorter.
      {"1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15", {"1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15"}},
      {"7", {"7"}},
      {"", {}},
      // No cut point: 44 pages in one pass end with a number that begins
      // before the 40th character of the rest. The batch ends one number
      // earlier and that number follows on its own.
      {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17",
       {"1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16", "17"}},
      // A three-digit number after 39 characters would make a batch of 42
      // characters: it ends one number earlier.
      {"10,11,12,13,14,15,16,17,18,19,20,21,22,100,101",
       {"10,11,12,13,14,15,16,17,18,19,20,21,22", "100,101"}},
      {"100,101,102,103,104,105,106,107,108,109,110,111",
       {"100,101,102,103,104,105,106,107,108,109", "110,111"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    int16_t ok = 0;
    EXPECT_EQ(Split(c.text, &ok), c.batches);
    EXPECT_EQ(ok, 1);
  }
}

TEST(SplitIntoBatches, RefusesWhatTheRecordCannotHold) {
  const std::string cases[] = {
      Sequence(Document(181, 181, SinglePass)),            // sixteen batches
      std::string(45, '1'),                                // a number longer than a slot
      "1," + std::string(42, '2'), std::string(999, ','),  // longer than a sequence buffer
  };
  for (const std::string& text : cases) {
    SCOPED_TRACE(text);
    int16_t ok = 1;
    EXPECT_TRUE(Split(text, &ok).empty());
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
// each at most 41 characters, and joined they give back the sequence.
void ExpectDeliverableOrRefused(const BookletSettings& settings) {
  SCOPED_TRACE(testing::Message() << settings.pageCount << " pages, pass " << settings.passMode
                                  << ", backwards " << settings.pairBackwards << ", blank "
                                  << settings.blankPage);
  if (!SequenceFits(settings)) {
    EXPECT_GT(settings.pageCount, settings.passMode == SinglePass ? 180 : 332)
        << "refused too early";
    return;
  }
  std::string text = Sequence(settings);
  ASSERT_LE(text.size(), static_cast<size_t>(kMaxSequenceLength));
  if (text.size() <= static_cast<size_t>(kLongestWholeSequence)) return;
  int16_t ok = 0;
  std::vector<std::string> batches = Split(text, &ok);
  ASSERT_EQ(ok, 1);
  ASSERT_GE(batches.size(), 2u);
  ASSERT_LE(batches.size(), static_cast<size_t>(kMaxBatches));
  for (const std::string& batch : batches) {
    ASSERT_LE(batch.size(), static_cast<size_t>(kMaxBatchLength)) << batch;
    ASSERT_FALSE(batch.empty());
    ASSERT_NE(batch.front(), ',');
    ASSERT_NE(batch.back(), ',');
  }
  ASSERT_EQ(Join(batches), text);
}

// Every document up to 400 pages, every pass, both pair orders, blank pages
// of one to six characters.
TEST(SequenceFits, AgreesWithTheBatchesOfEveryDocumentUpTo400Pages) {
  for (int pages = 1; pages <= 400; ++pages) {
    for (int pass : {DuplexFirstPass, DuplexSecondPass, SinglePass}) {
      for (bool backwards : {false, true}) {
        for (int blank : {pages, 1, -32768, 12345}) {
          ExpectDeliverableOrRefused(Document(pages, blank, pass, backwards));
        }
      }
    }
  }
}

TEST(SequenceFits, DrawsTheLineAt180And332Pages) {
  struct Case {
    int pages, pass;
    bool fits;
  };
  const Case cases[] = {
      /* pages pass fits */
      {180, SinglePass, true},
      {181, SinglePass, false},
      // The second pass is the first to need a sixteenth batch.
      {332, DuplexSecondPass, true},
      {333, DuplexSecondPass, false},
      {332, DuplexFirstPass, true},
      {340, DuplexFirstPass, false},
      {0, SinglePass, true},
      {32767, SinglePass, false},
      {32767, DuplexFirstPass, false},
      {32767, DuplexSecondPass, false},
  };
  for (const Case& c : cases) {
    for (bool backwards : {false, true}) {
      BookletSettings settings = Document(c.pages, c.pages, c.pass, backwards);
      EXPECT_EQ(SequenceFits(settings), c.fits ? 1 : 0)
          << c.pages << " pages, pass " << c.pass << ", backwards " << backwards;
    }
  }
}

TEST(PlanBatches, HandlesNumbersOfAnyLength) {
  struct Case {
    std::vector<int16_t> lengths;
    int16_t batches;
    std::vector<int16_t> firsts;
  };
  const Case cases[] = {
      /* lengths batches firsts */
      {{}, 0, {}},          {{40}, 1, {0}},
      {{41}, -1, {}},  // longer than 40 with nowhere to cut
      {{41, 1}, 2, {0, 1}}, {{42, 1}, -1, {}},
      {{0, 0}, 1, {0}},
  };
  for (const Case& c : cases) {
    int16_t firsts[kMaxBatches] = {};
    int16_t batches = PlanBatches(c.lengths.data(), static_cast<int16_t>(c.lengths.size()), firsts);
    EXPECT_EQ(batches, c.batches) << testing::PrintToString(c.lengths);
    if (batches > 0) {
      EXPECT_EQ(std::vector<int16_t>(firsts, firsts + batches), c.firsts);
    }
  }
}

}  // namespace
