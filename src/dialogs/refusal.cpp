#include "dialogs/refusal.h"

#include <cstddef>

#include "sequence/batches.h"
#include "sequence/page_order.h"

const char kSequenceTooLongCaption[] = "Sequence too long";

namespace {

// A message text put together when the plug-in is compiled: `chars` holds
// it with its NUL.
template <size_t N>
struct MessageText {
  char chars[N] = {};
  constexpr MessageText() = default;
  constexpr MessageText(const char (&text)[N]) {
    for (size_t i = 0; i < N; ++i) chars[i] = text[i];
  }
};

constexpr size_t CountDigits(int number) { return number < 10 ? 1 : 1 + CountDigits(number / 10); }

// Returns a positive `number` as decimal text.
template <int number>
constexpr MessageText<CountDigits(number) + 1> DecimalText() {
  MessageText<CountDigits(number) + 1> text;
  int rest = number;
  for (size_t i = CountDigits(number); i-- > 0; rest /= 10) text.chars[i] = '0' + rest % 10;
  return text;
}

// Returns the texts one after another.
template <size_t... N>
constexpr MessageText<(N + ...) - sizeof...(N) + 1> JoinTexts(const MessageText<N>&... parts) {
  MessageText<(N + ...) - sizeof...(N) + 1> text;
  size_t length = 0;
  auto append = [&](const auto& part) {
    for (size_t i = 0; part.chars[i] != '\0'; ++i) text.chars[length++] = part.chars[i];
  };
  (append(parts), ...);
  return text;
}

// The refusals name the limit that refused the sequence: the record's
// number of batches.
constexpr auto kBatchLimitText = DecimalText<kMaxBatches>();

constexpr auto kSinglePassTooLongText = JoinTexts(
    MessageText("The print sequence for this document is too long: it would need more than "),
    kBatchLimitText,
    MessageText(" batches. Print the booklet in two duplex passes, or divide the score into "
                "smaller documents."));
// Also when only one of the two duplex passes is too long: a duplex
// document is printed in both passes or in neither.
constexpr auto kDuplexTooLongText =
    JoinTexts(MessageText("The print sequence for this document is too long: printed in two "
                          "duplex passes, one of them would need more than "),
              kBatchLimitText, MessageText(" batches. Divide the score into smaller documents."));

}  // namespace

const char* SequenceTooLongText(const BookletSettings& settings) {
  return !IsDuplexPass(settings.passMode) && DuplexPassesFit(settings)
             ? kSinglePassTooLongText.chars
             : kDuplexTooLongText.chars;
}
