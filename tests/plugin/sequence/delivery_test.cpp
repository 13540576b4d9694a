// Delivering a sequence (src/sequence/delivery.cpp) at the width of the
// Print dialog's 'Page Ranges' field: 40 characters go whole, 41 go as
// batches, however the pairs are ordered; what is too long is refused. The
// decision is taken without the host or the clipboard, and the delivery
// stores and hands out exactly what was decided.
#include "sequence/delivery.h"

#include <gtest/gtest.h>

#include <cstring>
#include <ostream>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "host/document.h"
#include "standin_document.h"
#include "standin_fixture.h"
#include "standin_win32.h"

// Names the answer in a failure message.
void PrintTo(Delivery delivered, std::ostream* out) {
  const char* const names[] = {"Refused", "Whole", "Batched", "ClipboardRefused"};
  *out << names[static_cast<int>(delivered)];
}

namespace {

using Delivering = FreshStandins;

BookletSettings Document(int16_t pages, int16_t blank, int16_t pass, int16_t backwards) {
  BookletSettings settings{};
  settings.pageCount = pages;
  settings.blankPage = blank;
  settings.passMode = pass;
  settings.pairBackwards = backwards;
  settings.needsBlank = pages % 4 != 0;
  return settings;
}

TEST_F(Delivering, PreparesRefusedWholeOrBatchedWithoutTheHostOrTheClipboard) {
  using enum SequenceOutcome;
  struct Case {
    int16_t pages, blank, pass, backwards;
    SequenceOutcome outcome;
    const char* text;
    std::vector<std::string> batches;
  };
  const Case cases[] = {
      /* pages blank pass backwards outcome text batches */
      {10, 10, DuplexFirstPass, 0, Whole, "10,1,10,3,8,5", {}},
      {8, 0, SinglePass, 1, Whole, "4,5,6,3,2,7,8,1", {}},
      {29, 1, DuplexFirstPass, 0, Whole, "1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15", {}},
      {30,
       1,
       DuplexFirstPass,
       0,
       Batched,
       "1,1,30,3,28,5,26,7,24,9,22,11,20,13,18,15",
       {"1,1,30,3,28,5,26,7,24,9,22,11,20,13,18,15"}},
      {40,
       40,
       SinglePass,
       0,
       Batched,
       "40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33,32,9,10,31,30,11,12,29,28,13,14,27,26,15,16,25,"
       "24,17,18,23,22,19,20,21",
       {"40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33", "32,9,10,31,30,11,12,29,28,13,14,27",
        "26,15,16,25,24,17,18,23,22,19,20,21"}},
      // Cut from the reversed text, whole sheets from its start.
      {21,
       21,
       SinglePass,
       1,
       Batched,
       "12,13,14,11,10,15,16,9,8,17,18,7,6,19,20,5,4,21,21,3,2,21,21,1",
       {"12,13,14,11,10,15,16,9,8,17,18,7", "6,19,20,5,4,21,21,3,2,21,21,1"}},
      {0, 0, SinglePass, 0, Whole, "", {}},
      {181, 181, SinglePass, 0, Refused, "", {}},
      // The first pass alone would fit; the backs would not.
      {333, 1, DuplexFirstPass, 0, Refused, "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, blank " << c.blank << ", pass " << c.pass
                                    << (c.backwards ? ", backwards" : ""));
    standin::SetPages(c.pages);
    standin::SetClipboardText("another program's text");
    standin::ResetHostCalls();
    const BookletSettings settings = Document(c.pages, c.blank, c.pass, c.backwards);
    PreparedSequence sequence;
    memset(&sequence, 0x5a, sizeof sequence);
    PrepareSequence(settings, &sequence);
    EXPECT_EQ(sequence.outcome, c.outcome);
    EXPECT_STREQ(sequence.text, c.text);
    ASSERT_EQ(sequence.batchCount, static_cast<int16_t>(c.batches.size()));
    for (size_t i = 0; i < c.batches.size(); ++i) {
      EXPECT_EQ(sequence.batches[i], c.batches[i]);
      // A slot holds its batch and nothing after it, as the record stores it.
      const char* slot = sequence.batches[i];
      for (size_t k = c.batches[i].size(); k < kBatchSlotSize; ++k) EXPECT_EQ(slot[k], 0) << k;
    }
    EXPECT_EQ(standin::TotalHostCalls(), 0);
    std::string clipboard;
    ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
    EXPECT_EQ(clipboard, "another program's text");
  }
}

// The record after a batched delivery holds the new batches in the slots
// they need, byte for byte as cut, and the old text in the slots after them;
// a refusal stores nothing and leaves the clipboard alone.
TEST_F(Delivering, StoresWhatWasPreparedAndNothingElse) {
  standin::SetPages(21);
  standin::SetCountedA(3);
  BookletSettings settings = Document(21, 21, SinglePass, 0);
  memset(settings.batches, '#', sizeof settings.batches);
  settings.batchCount = 9;
  settings.currentBatch = 7;
  const BookletSettings before = settings;
  PreparedSequence sequence;
  PrepareSequence(before, &sequence);
  ASSERT_EQ(sequence.outcome, SequenceOutcome::Batched);
  ASSERT_EQ(BuildSequence(settings), Delivery::Batched);
  ASSERT_EQ(settings.batchCount, 2);
  EXPECT_EQ(memcmp(settings.batches, sequence.batches, 2 * kBatchSlotSize), 0);
  for (int b = 2; b < kMaxBatches; ++b) {
    EXPECT_EQ(memcmp(settings.batches[b], before.batches[b], kBatchSlotSize), 0) << "slot " << b;
  }
  EXPECT_EQ(settings.batchesPending, 1);
  EXPECT_EQ(settings.currentBatch, 0);
  DocumentFingerprint open{};
  CaptureFingerprint(&open);
  EXPECT_EQ(memcmp(&settings.fingerprint, &open, sizeof open), 0);
  std::string clipboard;
  ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
  EXPECT_EQ(clipboard, "21,1,2,21,21,3,4,21,20,5,6,19,18,7,8,17");

  standin::SetClipboardText("another program's text");
  BookletSettings tooLong = Document(181, 181, SinglePass, 0);
  const BookletSettings untouched = tooLong;
  EXPECT_EQ(BuildSequence(tooLong), Delivery::Refused);
  EXPECT_EQ(memcmp(&tooLong, &untouched, sizeof tooLong), 0);
  ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
  EXPECT_EQ(clipboard, "another program's text");
}

TEST_F(Delivering, GoesWholeUpTo40CharactersAndInBatchesFrom41) {
  struct Case {
    int16_t pages, blank, pass, backwards;
    std::vector<std::string> batches;  // one: whole, when batchesPending is 0
    int16_t batchesPending;
  };
  const Case cases[] = {
      /* pages blank pass backwards batches batchesPending */
      {29, 1, DuplexFirstPass, 0, {"1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15"}, 0},
      {29, 1, DuplexFirstPass, 1, {"18,15,20,13,22,11,24,9,26,7,28,5,1,3,1,1"}, 0},
      {30, 1, DuplexFirstPass, 0, {"1,1,30,3,28,5,26,7,24,9,22,11,20,13,18,15"}, 1},
      {30, 1, DuplexFirstPass, 1, {"18,15,20,13,22,11,24,9,26,7,28,5,30,3,1,1"}, 1},
      {30, 1, DuplexSecondPass, 0, {"2,1,4,29,6,27,8,25,10,23,12,21,14,19", "16,17"}, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, blank " << c.blank << ", pass " << c.pass
                                    << (c.backwards ? ", backwards" : ""));
    standin::SetPages(c.pages);
    standin::SetClipboardText("another program's text");
    BookletSettings settings{};
    settings.pageCount = c.pages;
    settings.blankPage = c.blank;
    settings.passMode = c.pass;
    settings.pairBackwards = c.backwards;
    settings.needsBlank = 1;
    settings.batchesPending = 1 - c.batchesPending;  // whatever was pending before
    ASSERT_EQ(BuildSequence(settings), c.batchesPending ? Delivery::Batched : Delivery::Whole);
    EXPECT_EQ(settings.batchesPending, c.batchesPending);
    std::string clipboard;
    ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
    EXPECT_EQ(clipboard, c.batches.front());
    if (c.batchesPending == 0) continue;
    EXPECT_EQ(settings.currentBatch, 0);
    ASSERT_EQ(settings.batchCount, static_cast<int16_t>(c.batches.size()));
    for (size_t i = 0; i < c.batches.size(); ++i) EXPECT_EQ(settings.batches[i], c.batches[i]);
  }
}

// The answer says what the user has: the whole sequence or its first batch
// on the clipboard, or nothing there because another program holds it; the
// record is brought up to date all the same, so batches wait to be handed
// out once the clipboard is free.
TEST_F(Delivering, SaysWhatReachedTheClipboard) {
  struct Case {
    int16_t pages;
    bool clipboardHeld;
    Delivery delivered;
    int16_t batchesPending;
    const char* clipboard;
  };
  const Case cases[] = {
      /* pages clipboardHeld delivered batchesPending clipboard */
      {8, false, Delivery::Whole, 0, "8,1,2,7,6,3,4,5"},
      {8, true, Delivery::ClipboardRefused, 0, "another program's text"},
      {40, false, Delivery::Batched, 1, "40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33"},
      {40, true, Delivery::ClipboardRefused, 1, "another program's text"},
      {400, false, Delivery::Refused, 7, "another program's text"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.pages << " pages" << (c.clipboardHeld ? ", the clipboard held" : ""));
    standin::SetPages(c.pages);
    standin::SetClipboardText("another program's text");
    standin::SetClipboardHeldByOtherProgram(c.clipboardHeld);
    BookletSettings settings = Document(c.pages, c.pages, SinglePass, 0);
    settings.batchesPending = 7;  // neither answer: shows whether it was written
    EXPECT_EQ(BuildSequence(settings), c.delivered);
    standin::SetClipboardHeldByOtherProgram(false);
    EXPECT_EQ(settings.batchesPending, c.batchesPending);
    if (c.batchesPending == 1) {
      EXPECT_EQ(settings.batchCount, 3);
    }
    std::string clipboard;
    ASSERT_TRUE(standin::ReadClipboardText(&clipboard));
    EXPECT_EQ(clipboard, c.clipboard);
  }
}

}  // namespace
