// Every page count a document can have, every pass, both pair orders and
// blank pages of every width: the delivery either hands out a sequence
// whose batches obey the rules and print the very sheets that the whole
// sequence would, or refuses it and leaves everything as it was; and a
// duplex document is accepted in both passes or in neither.
//
// Pairs backwards are made two ways in the plug-in: the delivery reverses
// the composed text, while the check that decides whether a sequence fits
// walks the sides backwards and never composes it. The sweep holds the two
// equal: the text delivered is the one written out here, and the check
// accepts a document exactly when that text, as the delivery cuts it, fits
// the record's batches (for a duplex document, when the texts of both
// passes in both pair orders do).
//
// Run in the sanitizer build, the sweep also proves that no page count makes
// the plug-in write outside a buffer; there it takes every document of the
// page counts that can be accepted and a sample of the others.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "printed_sheets.h"
#include "sequence/batches.h"
#include "sequence/delivery.h"
#include "sequence/page_order.h"
#include "standin_document.h"
#include "standin_fixture.h"

namespace {

// The booklet order written out plainly: side i carries page i + 1 and page
// 4 * sheets - i, the outer one first on a front side; missing pages are
// printed as the blank page (in a one-page booklet, page 2 too); backwards puts the last side
// first. Writing stops once the text is longer than `limit` characters.
std::string ExpectedSequence(int pages, int blank, int pass, bool backwards, size_t limit) {
  int sheets = pages / 4 + (pages % 4 != 0 ? 1 : 0);
  int sides = 2 * sheets;
  std::string text;
  for (int step = 0; step < sides && text.size() <= limit; ++step) {
    int side = backwards ? sides - 1 - step : step;
    if ((pass == DuplexFirstPass && side % 2 != 0) || (pass == DuplexSecondPass && side % 2 == 0)) {
      continue;
    }
    int low = side + 1;
    int high = 4 * sheets - side;
    if (high > pages) high = blank;
    if (low > pages) low = blank;
    int first = side % 2 == 0 ? high : low;
    int second = side % 2 == 0 ? low : high;
    if (!text.empty()) text += ',';
    text += std::to_string(first);
    text += ',';
    text += std::to_string(second);
  }
  return text;
}

// Blank pages of one to five digits and negative ones, down to the
// smallest there is.
const int16_t kBlankPages[] = {7, 42, 512, 4096, 32767, -1, -99, -4096, INT16_MIN};
constexpr int kBlankPageCount = sizeof kBlankPages / sizeof kBlankPages[0];

// Passes as the record holds them, and values it should not hold, which
// print every side as a single pass does.
const int16_t kPasses[] = {DuplexFirstPass, DuplexSecondPass, SinglePass, -1};

// What the clipboard holds before each delivery: another program's text.
constexpr char kOtherText[] = "another program's text";

// The longest sequence that goes to the clipboard whole.
constexpr size_t kLongestWhole = 40;

// Fifteen full batches and their commas: the longest sequence a record
// can hold.
constexpr size_t kLongestBatched = kMaxBatches * (kMaxBatchLength + 1) - 1;

// A pass prints at least half of a document's pages, each a number and a
// comma: past this many pages every sequence is longer than a record holds.
constexpr int kPagesThatMayFit = 2 * static_cast<int>(kLongestBatched + 1);

// Returns true when `text`, printed in `pass`, can be handed out: whole, or
// cut as the delivery cuts it into the record's batches.
bool CanBeHandedOut(const std::string& text, int16_t pass) {
  if (text.size() <= kLongestWhole) return true;
  char slots[kMaxBatches][kBatchSlotSize];
  int16_t count = 0;
  return text.size() <= kLongestBatched && CutIntoBatches(text.c_str(), pass, slots, &count);
}

// The record around the document's choices has every other byte set, so
// that a refusal that stores anything shows.
BookletSettings Record(int16_t pages, int16_t blank, int16_t pass, bool backwards) {
  BookletSettings settings;
  memset(&settings, 0x5a, sizeof settings);
  settings.pageCount = pages;
  settings.blankPage = blank;
  settings.passMode = pass;
  settings.pairBackwards = backwards ? 1 : 0;
  settings.batchesPending = 0;
  return settings;
}

struct Tally {
  int refused = 0;
  int whole = 0;
  int batched = 0;
};

// Checks what a delivery made of a record; `handedOut` tells whether the
// record's own text can be handed out. Returns the first broken rule, or
// nothing.
std::string CheckDelivery(const BookletSettings& before, const BookletSettings& after, bool fits,
                          Delivery delivered, bool* handedOut, Tally* tally) {
  std::string clipboard;
  if (!standin::ReadClipboardText(&clipboard)) return "the clipboard holds no text";
  // Past kPagesThatMayFit, a sequence need only be known to be longer than
  // 40 characters.
  std::string expected = ExpectedSequence(
      before.pageCount, before.blankPage, before.passMode, before.pairBackwards != 0,
      before.pageCount <= kPagesThatMayFit ? kLongestBatched : kLongestWhole);
  *handedOut = before.pageCount <= kPagesThatMayFit && CanBeHandedOut(expected, before.passMode);
  if (!IsDuplexPass(before.passMode) && fits != *handedOut) {
    return fits ? "a sequence that cannot be cut into the record's batches was accepted"
                : "a sequence that the record's batches can hold was refused";
  }
  if (!fits) {
    ++tally->refused;
    if (delivered != Delivery::Refused) return "a refused sequence was delivered";
    if (memcmp(&after, &before, sizeof after) != 0) return "a refusal stored something";
    if (clipboard != kOtherText) return "a refusal put \"" + clipboard + "\" on the clipboard";
    if (expected.size() <= kLongestWhole) {
      return "a sequence of " + std::to_string(expected.size()) + " characters was refused";
    }
    return "";
  }
  if (delivered == Delivery::Refused || delivered == Delivery::ClipboardRefused) {
    return "an accepted sequence did not reach the clipboard";
  }
  if (expected.size() > kLongestBatched) {
    return "a sequence of " + std::to_string(expected.size()) + " characters was accepted";
  }
  if (expected.size() <= kLongestWhole) {
    ++tally->whole;
    if (delivered != Delivery::Whole) return "a short sequence was not delivered whole";
    if (after.batchesPending != 0) return "a short sequence left batches pending";
    if (clipboard != expected) return "the clipboard holds \"" + clipboard + "\"";
    // Only the pending flag may change: the old batches stay as they were.
    BookletSettings others = after;
    others.batchesPending = before.batchesPending;
    if (memcmp(&others, &before, sizeof others) != 0) return "a short sequence stored batches";
    return "";
  }
  ++tally->batched;
  if (delivered != Delivery::Batched) return "a long sequence was not delivered in batches";
  if (after.batchesPending != 1 || after.currentBatch != 0) return "no batches are pending";
  if (after.batchCount < 1 || after.batchCount > kMaxBatches) {
    return std::to_string(after.batchCount) + " batches";
  }
  std::string joined;
  std::vector<std::string> batches;
  for (int i = 0; i < after.batchCount; ++i) {
    const char* slot = after.batches[i];
    if (memchr(slot, '\0', kBatchSlotSize) == nullptr) {
      return "batch " + std::to_string(i + 1) + " runs past its slot";
    }
    if (strlen(slot) > static_cast<size_t>(kMaxBatchLength)) {
      return "batch " + std::to_string(i + 1) + " has " + std::to_string(strlen(slot)) +
             " characters";
    }
    joined += (i > 0 ? "," : "") + std::string(slot);
    batches.emplace_back(slot);
  }
  if (joined != expected) return "the batches joined give \"" + joined + "\"";
  bool bothSides = !IsDuplexPass(before.passMode);
  if (printing::PrintBatches(batches, bothSides) !=
      printing::PrintJob(printing::Numbers(expected), bothSides)) {
    return "printed batch by batch, the sheets come out otherwise than printed whole";
  }
  if (clipboard != after.batches[0]) return "the clipboard holds \"" + clipboard + "\"";
  return "";
}

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kSanitized = true;
#elif defined(__has_feature)
constexpr bool kSanitized = __has_feature(address_sanitizer);
#else
constexpr bool kSanitized = false;
#endif

// The page counts in parts that ctest runs side by side.
constexpr int kParts = 8;
constexpr int kPagesPerPart = (INT16_MAX + 1) / kParts;
static_assert(kParts * kPagesPerPart == INT16_MAX + 1, "the parts leave no page count out");

// Under the sanitizers, past the page counts that can be accepted, every
// seventh page count (seven and the nine blank pages of the list share no
// factor, so each still meets every blank page).
constexpr int kAcceptedPagesAtMost = 400;
constexpr int kSampleStep = 7;

class Sweep : public FreshStandins, public testing::WithParamInterface<int> {};

// Every page count from 0 to 32767 with every pass and both pair orders;
// each with the last page as the blank page and with one blank page of the
// list, taken in turn so that every width meets every remainder of sheets.
TEST_P(Sweep, EveryDocumentIsDeliveredByTheRulesOrRefused) {
  const int first = GetParam() * kPagesPerPart;
  const int last = first + kPagesPerPart - 1;
  Tally tally;
  for (int pages = first; pages <= last; ++pages) {
    if (kSanitized && pages > kAcceptedPagesAtMost && pages % kSampleStep != 0) continue;
    int16_t listed = kBlankPages[pages % kBlankPageCount];
    // What the first duplex pass was told, for each blank page, and whether
    // the texts of both duplex passes in both pair orders can be handed out.
    int16_t duplexVerdict[2] = {-1, -1};
    bool duplexHandedOut[2] = {true, true};
    for (int16_t pass : kPasses) {
      for (bool backwards : {false, true}) {
        for (int16_t blank : {static_cast<int16_t>(pages), listed}) {
          standin::SetClipboardText(kOtherText);
          const BookletSettings before =
              Record(static_cast<int16_t>(pages), blank, pass, backwards);
          BookletSettings settings = before;
          bool fits = SequenceFits(settings);
          if (IsDuplexPass(pass)) {
            int16_t& verdict = duplexVerdict[blank == pages ? 0 : 1];
            if (verdict < 0) verdict = fits;
            ASSERT_EQ(fits, verdict) << pages << " pages, blank page " << blank << ", pass " << pass
                                     << (backwards ? ", backwards" : "")
                                     << ": one duplex pass accepted, another refused";
          }
          Delivery delivered = BuildSequence(settings);
          bool handedOut = false;
          ASSERT_EQ(CheckDelivery(before, settings, fits, delivered, &handedOut, &tally), "")
              << pages << " pages, blank page " << blank << ", pass " << pass
              << (backwards ? ", backwards" : "");
          if (IsDuplexPass(pass) && !handedOut) duplexHandedOut[blank == pages ? 0 : 1] = false;
        }
      }
    }
    for (int b = 0; b < 2; ++b) {
      ASSERT_EQ(duplexVerdict[b] == 1, duplexHandedOut[b])
          << pages << " pages, blank page " << (b == 0 ? pages : listed)
          << ": the duplex passes accepted otherwise than their texts can be handed out";
    }
  }
  // The sweep met every outcome: every part meets refusals, the part of the
  // short documents the other two as well.
  RecordProperty("refused", tally.refused);
  RecordProperty("whole", tally.whole);
  RecordProperty("batched", tally.batched);
  EXPECT_GT(tally.refused, 0);
  if (first == 0) {
    EXPECT_GT(tally.whole, 0);
    EXPECT_GT(tally.batched, 0);
  }
  EXPECT_EQ(standin::LiveGlobalBlocks(), 0);
  EXPECT_EQ(standin::GlobalMisuses(), 0);
}

INSTANTIATE_TEST_SUITE_P(PageCounts, Sweep, testing::Range(0, kParts),
                         [](const testing::TestParamInfo<int>& part) {
                           int first = part.param * kPagesPerPart;
                           return "Pages" + std::to_string(first) + "To" +
                                  std::to_string(first + kPagesPerPart - 1);
                         });

}  // namespace
