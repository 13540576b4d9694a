/*
 * Runs booklet order: reads --pages, --blank, --pass, --backwards and --batches into
 * BookletSettings, composes the plug-in's page order into a fixed buffer, and prints it. Parsing
 * stops at the first bad argument with exit status 2. SequenceFits is checked before composing,
 * and a refusal exits 1 with the plug-in's own caption and text. Pair reversal is applied to the
 * composed text before it is printed or split into batches.
 */
#include "order.h"

#include <charconv>
#include <cstdint>
#include <optional>
#include <ostream>

#include "booklet_settings.h"
#include "dialogs/messages.h"
#include "sequence/batches.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"

namespace {

constexpr char kOrderUsage[] =
    "usage: booklet order --pages N [--pass first|second|single] [--blank P] [--backwards] "
    "[--batches]\n"
    "  N: 0 to 32767 pages; P: a page number from -32768 to 32767 (default N)\n";

// Works like ParseNumber but narrows to int16_t. The callers' bounds lie within the int16_t range,
// so the cast never wraps.
std::optional<int16_t> ParseInt16(const std::string& text, int low, int high) {
  int value = 0;
  const char* end = text.data() + text.size();
  auto [ptr, ec] = std::from_chars(text.data(), end, value);
  if (ec != std::errc() || ptr != end || text.empty() || value < low || value > high) {
    return std::nullopt;
  }
  return static_cast<int16_t>(value);
}

struct OrderRequest {
  BookletSettings settings{};
  bool batches = false;
};

// Returns the request, or an error message.
std::optional<OrderRequest> ParseOrderArgs(const std::vector<std::string>& args,
                                           std::string* error) {
  OrderRequest request;
  // Without --pass the order is the single pass, both sides of every sheet.
  request.settings.passMode = SinglePass;
  std::optional<int16_t> pages;
  std::optional<int16_t> blank;
  for (size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // Consumes the next argument as this option's value by advancing `i`, and yields nullptr at
    // the end. A value starting with "-" is taken as is, which lets "--blank -3" work.
    auto value = [&]() -> const std::string* {
      if (i + 1 >= args.size()) return nullptr;
      return &args[++i];
    };
    if (arg == "--pages") {
      const std::string* text = value();
      // The assignment inside the test stores the count; a repeated --pages is not refused, and
      // the last one wins.
      if (text == nullptr || !(pages = ParseInt16(*text, 0, 32767))) {
        *error = "--pages needs a page count from 0 to 32767";
        return std::nullopt;
      }
    } else if (arg == "--blank") {
      const std::string* text = value();
      if (text == nullptr || !(blank = ParseInt16(*text, -32768, 32767))) {
        *error = "--blank needs a page number from -32768 to 32767";
        return std::nullopt;
      }
    } else if (arg == "--pass") {
      const std::string* text = value();
      if (text != nullptr && *text == "first") {
        request.settings.passMode = DuplexFirstPass;
      } else if (text != nullptr && *text == "second") {
        request.settings.passMode = DuplexSecondPass;
      } else if (text != nullptr && *text == "single") {
        request.settings.passMode = SinglePass;
      } else {
        *error = "--pass takes first, second or single";
        return std::nullopt;
      }
    } else if (arg == "--backwards") {
      request.settings.pairBackwards = 1;
    } else if (arg == "--batches") {
      request.batches = true;
    } else {
      *error = "unknown argument '" + arg + "'";
      return std::nullopt;
    }
  }
  if (!pages) {
    *error = "--pages is required";
    return std::nullopt;
  }
  request.settings.pageCount = *pages;
  // Without --blank the blank page is the page count itself: "--pages 10" gives blankPage 10.
  request.settings.blankPage = blank ? *blank : *pages;
  return request;
}

}  // namespace

int RunOrder(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  std::string error;
  std::optional<OrderRequest> request = ParseOrderArgs(args, &error);
  if (!request) {
    err << "booklet order: " << error << "\n" << kOrderUsage;
    return 2;
  }
  BookletSettings& settings = request->settings;
  if (!SequenceFits(settings)) {
    err << kSequenceTooLongCaption << ": " << SequenceTooLongText(settings) << "\n";
    return 1;
  }
  // The buffer is sized by kSequenceBufferSize; SequenceFits has already accepted these settings.
  char text[kSequenceBufferSize];
  ComposePageOrder(settings, text);
  // Reversal happens before the length test and the split, so batches hold the reversed order.
  if (settings.pairBackwards) ReversePairs(text);
  std::string sequence = text;
  // --batches only splits a sequence longer than kLongestWholeSequence; a shorter one prints whole
  // on one line either way.
  if (!request->batches || sequence.size() <= static_cast<size_t>(kLongestWholeSequence)) {
    out << sequence << "\n";
    return 0;
  }
  // The split fills settings.batches and settings.batchCount, which the loop below reads.
  SplitIntoBatches(settings, text);
  for (int i = 0; i < settings.batchCount; ++i) out << settings.batches[i] << "\n";
  return 0;
}
