// The booklet page order and pair reversal.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "sequence/page_order.h"
#include "sequence/pair_reversal.h"

namespace {

std::string Compose(int pages, int blank, int pass) {
  BookletSettings settings{};
  settings.pageCount = static_cast<int16_t>(pages);
  settings.blankPage = static_cast<int16_t>(blank);
  settings.passMode = static_cast<int16_t>(pass);
  char text[kSequenceBufferSize];
  memset(text, 'x', sizeof text);
  ComposePageOrder(settings, text);
  return text;
}

std::string Reverse(const std::string& input) {
  char text[kSequenceBufferSize];
  snprintf(text, sizeof text, "%s", input.c_str());
  ReversePairs(text);
  return text;
}

TEST(ComposePageOrder, GivesTheBookletOrder) {
  struct Case {
    int pages, blank, pass;
    const char* order;
  };
  const Case cases[] = {
      /* pages blank pass order */
      {8, 99, DuplexFirstPass, "8,1,6,3"},
      {8, 99, DuplexSecondPass, "2,7,4,5"},
      {8, 99, SinglePass, "8,1,2,7,6,3,4,5"},
      {10, 10, DuplexFirstPass, "10,1,10,3,8,5"},
      {10, 10, DuplexSecondPass, "2,10,4,9,6,7"},
      {10, 10, SinglePass, "10,1,2,10,10,3,4,9,8,5,6,7"},
      {16, 99, SinglePass, "16,1,2,15,14,3,4,13,12,5,6,11,10,7,8,9"},
      {29, 1, DuplexFirstPass, "1,1,1,3,28,5,26,7,24,9,22,11,20,13,18,15"},
      {40, 99, SinglePass,
       "40,1,2,39,38,3,4,37,36,5,6,35,34,7,8,33,32,9,10,31,30,11,12,29,28,13,14,27,26,15,16,25,"
       "24,17,18,23,22,19,20,21"},
      // Every missing position shows the blank page: three of them here, and
      // in a one-page booklet the low position 2 as well.
      {5, 5, SinglePass, "5,1,2,5,5,3,4,5"},
      {1, 1, SinglePass, "1,1,1,1"},
      {1, 1, DuplexFirstPass, "1,1"},
      {1, 1, DuplexSecondPass, "1,1"},
      {0, 0, SinglePass, ""},
      // Any other pass value prints every side.
      {8, 99, 7, "8,1,2,7,6,3,4,5"},
      {8, 99, -1, "8,1,2,7,6,3,4,5"},
      // The blank page is printed whatever it holds.
      {3, -32768, DuplexFirstPass, "-32768,1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message()
                 << c.pages << " pages, blank " << c.blank << ", pass " << c.pass);
    EXPECT_EQ(Compose(c.pages, c.blank, c.pass), c.order);
  }
}

TEST(ComposePageOrder, NeverPrintsTheBlankPageForWholeSheets) {
  for (int pages = 4; pages <= 200; pages += 4) {
    std::string order = "," + Compose(pages, 31000, SinglePass) + ",";
    EXPECT_EQ(order.find(",31000,"), std::string::npos) << pages;
  }
}

TEST(ComposePageOrder, StopsAtTheBufferForAnOrderTooLongForIt) {
  // 1000 pages in one pass would need far more than the buffer; the caller
  // refuses such documents, but the buffer must hold all the same.
  char text[kSequenceBufferSize + 16];
  memset(text, 'x', sizeof text);
  BookletSettings settings{};
  settings.pageCount = 1000;
  settings.passMode = SinglePass;
  ComposePageOrder(settings, text);
  size_t length = strlen(text);
  EXPECT_LE(length, static_cast<size_t>(kMaxSequenceLength));
  EXPECT_EQ(text[kSequenceBufferSize], 'x');
  EXPECT_NE(text[length - 1], ',');
  EXPECT_EQ(std::string(text, 8), "1000,1,2");
}

TEST(StripTrailingComma, RemovesOneCommaAtTheEnd) {
  struct Case {
    const char* in;
    const char* out;
  };
  const Case cases[] = {{"1,2,", "1,2"}, {"1,2", "1,2"}, {"", ""}, {",", ""}, {"1,,", "1,"}};
  for (const Case& c : cases) {
    char text[16];
    snprintf(text, sizeof text, "%s", c.in);
    StripTrailingComma(text);
    EXPECT_STREQ(text, c.out) << c.in;
  }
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
}

}  // namespace
