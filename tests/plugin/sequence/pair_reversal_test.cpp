// Pair reversal: the sides of a sequence in the opposite order, at the
// limits of the sequence buffer; and putting text in front of a sequence.
#include "sequence/pair_reversal.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "composed_order.h"
#include "sequence/page_order.h"

namespace {

std::string Reverse(const std::string& input) {
  char text[kSequenceBufferSize];
  snprintf(text, sizeof text, "%s", input.c_str());
  ReversePairs(text);
  return text;
}

TEST(ReversePairs, ReversesTheSides) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {
      {"8,1,2,7,6,3,4,5", "4,5,6,3,2,7,8,1"},
      {"8,1,6,3", "6,3,8,1"},
      {"2,7,4,5", "4,5,2,7"},
      {"10,1,2,10,10,3,4,9,8,5,6,7", "6,7,8,5,4,9,10,3,2,10,10,1"},
      {"1,2,3,4", "3,4,1,2"},
      {"1,2,3", "3,1,2"},  // a lone last number comes first
      {"1,2", "1,2"},
      {"1", "1"},
      {"", ""},
      // Texts the plug-in never composes keep their length all the same.
      {"1,2,", ",1,2"},
      {",", ","},
      {"1,", "1,"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Reverse(c.in), c.out) << c.in;
  }
}

TEST(ReversePairs, TwiceGivesBackTheOrder) {
  for (int pages = 1; pages <= 276; ++pages) {
    for (int pass : {DuplexFirstPass, DuplexSecondPass, SinglePass}) {
      std::string order = Compose(pages, pages, pass);
      std::string reversed = Reverse(order);
      ASSERT_EQ(reversed.size(), order.size()) << pages;
      ASSERT_EQ(Reverse(reversed), order) << pages;
    }
  }
}

TEST(ReversePairs, LeavesATextTooLongForItsBufferAlone) {
  std::string text = "1,2";
  while (text.size() <= static_cast<size_t>(kMaxSequenceLength)) text += ",3,4";
  std::string copy = text;
  ReversePairs(copy.data());
  EXPECT_EQ(copy, text);
}

// The longest text a sequence buffer holds with the comma that reversing
// adds on the way: 998 characters. The texts are a first side whose first
// number takes whatever length is left, then sides of "3,4".
TEST(ReversePairs, ReversesTheLongestTextItsBufferHolds) {
  for (size_t length : {995, 996, 997, 998}) {
    SCOPED_TRACE(length);
    std::string sides, reversed;
    while (sides.size() + 4 + 3 < length) sides += ",3,4";
    std::string first = std::string(length - sides.size() - 2, '1') + ",2";
    for (size_t i = 0; i < sides.size(); i += 4) reversed += "3,4,";
    ASSERT_EQ((first + sides).size(), length);
    EXPECT_EQ(Reverse(first + sides), reversed + first);
  }
}

// An empty text, alone in its buffer: nothing before it is read (the
// sanitizer build sees a read before the buffer).
TEST(ReversePairs, ReadsNothingBeforeAnEmptyText) {
  std::vector<char> text(1, '\0');
  ReversePairs(text.data());
  EXPECT_EQ(text[0], '\0');
}

TEST(PrependText, InsertsInFront) {
  char text[kSequenceBufferSize] = "3,4";
  PrependText(text, "1,2,xyz", 4);
  EXPECT_STREQ(text, "1,2,3,4");
  PrependText(text, "9", 0);
  PrependText(text, "9", -5);
  EXPECT_STREQ(text, "1,2,3,4");
  PrependText(text, "ab", 100);  // no more than the source holds
  EXPECT_STREQ(text, "ab1,2,3,4");
}

TEST(PrependText, RefusesWhatWouldOverflowTheBuffer) {
  char text[kSequenceBufferSize + 1];
  memset(text, '7', kMaxSequenceLength);
  text[kMaxSequenceLength] = '\0';
  text[kSequenceBufferSize] = 'x';
  PrependText(text, "1,", 2);
  EXPECT_EQ(strlen(text), static_cast<size_t>(kMaxSequenceLength));
  EXPECT_EQ(text[0], '7');
  EXPECT_EQ(text[kSequenceBufferSize], 'x');
  PrependText(text, "1,", 1);  // exactly fills the buffer
  EXPECT_EQ(strlen(text), static_cast<size_t>(kMaxSequenceLength + 1));
  EXPECT_EQ(text[kSequenceBufferSize], 'x');  // and writes nothing past it
}

}  // namespace
