// The sequence functions on arbitrary input: pair reversal and batch
// splitting of any text, the batch plan of any number lengths, and the
// length check and delivery of any record. Each checks its own promises:
// the reversal keeps the length and moves whole pairs; the batches joined
// with commas give the text back, each fits its slot, at most 15 of them,
// and printed one job after another they give the sheets that the whole
// text would, or the text is refused with no batches; a record that the
// check accepts is delivered by the rules, one that it refuses changes
// nothing; a duplex document is accepted in both passes or in neither.
//
// The first byte picks the function, the rest is its input.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "printed_sheets.h"
#include "sequence/batches.h"
#include "sequence/delivery.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"
#include "standin_document.h"
#include "standin_win32.h"

namespace {

// A broken promise: a crash with a message, which libFuzzer keeps as a
// finding.
void Require(bool holds, const char* promise) {
  if (!holds) {
    fprintf(stderr, "broken: %s\n", promise);
    abort();
  }
}

std::string Join(const std::vector<std::string>& parts) {
  std::string joined;
  for (size_t i = 0; i < parts.size(); ++i) joined += (i > 0 ? "," : "") + parts[i];
  return joined;
}

// The text with its pairs in reverse order and a lone last number first.
std::string PairsReversed(const std::string& text) {
  if (text.empty()) return text;
  std::vector<std::string> numbers = printing::Numbers(text);
  std::vector<std::string> reversed;
  size_t paired = numbers.size() - numbers.size() % 2;
  if (paired < numbers.size()) reversed.push_back(numbers.back());
  for (size_t i = paired; i >= 2; i -= 2) {
    reversed.push_back(numbers[i - 2]);
    reversed.push_back(numbers[i - 1]);
  }
  return Join(reversed);
}

// The text in a heap block of exactly a sequence buffer's size, so that a
// write past the buffer is caught.
struct SequenceBuffer {
  SequenceBuffer() : text(static_cast<char*>(malloc(kSequenceBufferSize))) {}
  ~SequenceBuffer() { free(text); }
  char* text;
};

void FuzzReversePairs(const std::string& input) {
  std::string text = input.substr(0, kSequenceBufferSize - 1);
  SequenceBuffer buffer;
  memcpy(buffer.text, text.c_str(), text.size() + 1);
  ReversePairs(buffer.text);
  std::string result = buffer.text;
  Require(result.size() == text.size(), "the reversal keeps the length");
  if (text.size() <= static_cast<size_t>(kMaxSequenceLength)) {
    Require(result == PairsReversed(text), "the reversal moves whole pairs");
  } else {
    Require(result == text, "a text too long for the buffer is left alone");
  }
}

// The record around the batches, with every byte set, so that a write
// outside the batches and their count shows.
BookletSettings Patterned(uint8_t seed) {
  BookletSettings settings;
  uint8_t* bytes = reinterpret_cast<uint8_t*>(&settings);
  for (size_t i = 0; i < sizeof settings; ++i) bytes[i] = static_cast<uint8_t>(seed + i * 7);
  return settings;
}

// Checks the batches in the record against the text they were cut from.
void CheckBatches(const BookletSettings& settings, const std::string& text) {
  Require(settings.batchCount >= 1 && settings.batchCount <= kMaxBatches, "1 to 15 batches");
  std::vector<std::string> batches;
  for (int i = 0; i < settings.batchCount; ++i) {
    const char* slot = settings.batches[i];
    Require(memchr(slot, '\0', kBatchSlotSize) != nullptr, "every batch ends inside its slot");
    batches.emplace_back(slot);
    Require(batches.back().size() <= static_cast<size_t>(kMaxBatchLength),
            "every batch has at most 41 characters");
  }
  Require(Join(batches) == text, "the batches joined give the text");
  bool bothSides = !IsDuplexPass(settings.passMode);
  Require(printing::PrintBatches(batches, bothSides) ==
              printing::PrintJob(printing::Numbers(text), bothSides),
          "printed batch by batch, the sheets are those of the whole text");
}

void FuzzSplitIntoBatches(const std::string& text, uint8_t seed) {
  BookletSettings settings = Patterned(seed);
  // Each pass, and now and then a value the record should not hold.
  if (seed % 4 != 3) settings.passMode = static_cast<int16_t>(seed % 4);
  const BookletSettings before = settings;
  bool ok = SplitIntoBatches(settings, text.c_str());
  if (ok) {
    if (text.empty()) {
      Require(settings.batchCount == 0, "an empty text has no batches");
    } else {
      CheckBatches(settings, text);
    }
  } else {
    Require(settings.batchCount == 0, "a refused text leaves no batches");
  }
  // Only the batches it cut and the count change.
  BookletSettings others = settings;
  for (int i = 0; i < settings.batchCount; ++i) {
    memcpy(others.batches[i], before.batches[i], kBatchSlotSize);
  }
  others.batchCount = before.batchCount;
  Require(memcmp(&others, &before, sizeof before) == 0, "nothing but the batches changes");
}

void FuzzPlanBatches(FuzzedDataProvider& data) {
  int16_t unit = data.ConsumeIntegralInRange<int16_t>(1, 4);
  std::vector<int16_t> lengths;
  while (data.remaining_bytes() > 0 && lengths.size() < 2000) {
    // Mostly short numbers, now and then a long one.
    uint8_t byte = data.ConsumeIntegral<uint8_t>();
    lengths.push_back(byte < 0xf0 ? byte % 8 : static_cast<int16_t>((byte - 0xf0) * 6));
  }
  int16_t count = static_cast<int16_t>(lengths.size());
  // A unit that no batch can hold, counted from the first number.
  bool tooLong = false;
  for (int first = 0; first < count; first += unit) {
    int length = -1;
    for (int i = first; i < first + unit && i < count; ++i) length += lengths[i] + 1;
    tooLong = tooLong || length > kMaxBatchLength;
  }
  int16_t firsts[kMaxBatches];
  memset(firsts, 0x5a, sizeof firsts);
  BatchPlan plan = PlanBatches(lengths.data(), count, unit, firsts);
  if (plan.outcome == BatchPlanOutcome::UnitTooLong) {
    Require(tooLong, "no batch only for a unit longer than a batch can be");
    Require(plan.count == 0, "a refused plan counts no batches");
    return;
  }
  if (plan.outcome == BatchPlanOutcome::TooManyBatches) {
    Require(plan.count == 0, "a refused plan counts no batches");
    return;
  }
  Require(plan.outcome == BatchPlanOutcome::Planned, "planned, or refused for a reason");
  int batches = plan.count;
  Require(batches >= 0 && batches <= kMaxBatches, "at most 15 batches");
  Require((batches == 0) == (count == 0), "no batches only for no numbers");
  for (int b = 0; b < batches; ++b) {
    int first = firsts[b];
    int end = b + 1 < batches ? firsts[b + 1] : count;
    Require(b > 0 || first == 0, "the first batch starts at the first number");
    Require(first < end, "every batch holds a number");
    int length = end - first - 1;
    for (int i = first; i < end; ++i) length += lengths[i];
    Require(length <= kMaxBatchLength, "every batch has at most 41 characters");
    if (b + 1 < batches) {
      Require((end - first) % unit == 0, "every batch but the last holds whole units");
      // The longest such run: the next unit would not have fitted.
      int next = end + unit < count ? end + unit : count;
      int grown = length;
      for (int i = end; i < next; ++i) grown += lengths[i] + 1;
      Require(grown > kMaxBatchLength, "every batch but the last takes all the units that fit");
    }
  }
}

// A record as stored, bytes as they come; then the length check and the
// delivery.
void FuzzDelivery(FuzzedDataProvider& data) {
  BookletSettings settings = Patterned(data.ConsumeIntegral<uint8_t>());
  std::vector<uint8_t> bytes = data.ConsumeBytes<uint8_t>(sizeof settings);
  if (!bytes.empty()) memcpy(&settings, bytes.data(), bytes.size());
  // Documents of every size, but mostly of the sizes near the limits.
  if (data.ConsumeBool()) settings.pageCount = data.ConsumeIntegralInRange<int16_t>(0, 700);
  standin::ResetWin32();
  standin::ResetHost();
  standin::SetClipboardText("before");

  const BookletSettings before = settings;
  int16_t fits = SequenceFits(settings);
  if (IsDuplexPass(settings.passMode)) {
    for (int16_t pass : {DuplexFirstPass, DuplexSecondPass}) {
      for (int16_t backwards : {0, 1}) {
        BookletSettings other = settings;
        other.passMode = pass;
        other.pairBackwards = backwards;
        Require(SequenceFits(other) == fits, "a duplex document is accepted in every pass or none");
      }
    }
  }
  PreparedSequence prepared;
  PrepareSequence(before, &prepared);
  Require((prepared.outcome == SequenceOutcome::Refused) == !fits,
          "the sequence is refused exactly when it does not fit");
  Delivery delivered = BuildSequence(settings);
  std::string clipboard;
  bool hasText = standin::ReadClipboardText(&clipboard);
  if (!fits) {
    Require(delivered == Delivery::Refused, "a refused sequence is not delivered");
    Require(memcmp(&settings, &before, sizeof before) == 0, "a refused sequence stores nothing");
    Require(hasText && clipboard == "before", "a refused sequence leaves the clipboard alone");
    return;
  }
  Require(delivered != Delivery::Refused && delivered != Delivery::ClipboardRefused,
          "an accepted sequence reaches the clipboard");
  SequenceBuffer expected;
  ComposePageOrder(before, expected.text);
  if (before.pairBackwards) ReversePairs(expected.text);
  std::string text = expected.text;
  Require(text.size() <= static_cast<size_t>(kMaxSequenceLength), "the sequence fits its buffer");
  Require(text == prepared.text, "the prepared sequence is the composed one");
  Require(hasText, "the clipboard holds text");
  if (text.size() <= static_cast<size_t>(kLongestWholeSequence)) {
    Require(delivered == Delivery::Whole && settings.batchesPending == 0,
            "a short sequence is not batched");
    Require(clipboard == text, "the clipboard holds the whole sequence");
  } else {
    Require(delivered == Delivery::Batched && settings.batchesPending == 1 &&
                settings.currentBatch == 0,
            "batches are pending");
    CheckBatches(settings, text);
    Require(clipboard == settings.batches[0], "the clipboard holds the first batch");
    Require(
        prepared.outcome == SequenceOutcome::Batched &&
            prepared.batchCount == settings.batchCount &&
            memcmp(prepared.batches, settings.batches, settings.batchCount * kBatchSlotSize) == 0,
        "the record holds the prepared batches");
  }
  Require(standin::LiveGlobalBlocks() == 0, "no memory block is left behind");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  FuzzedDataProvider data(input, size);
  switch (data.ConsumeIntegralInRange<int>(0, 3)) {
    case 0:
      FuzzReversePairs(data.ConsumeRemainingBytesAsString().c_str());
      break;
    case 1: {
      uint8_t seed = data.ConsumeIntegral<uint8_t>();
      FuzzSplitIntoBatches(data.ConsumeRemainingBytesAsString().c_str(), seed);
      break;
    }
    case 2:
      FuzzPlanBatches(data);
      break;
    default:
      FuzzDelivery(data);
      break;
  }
  return 0;
}
