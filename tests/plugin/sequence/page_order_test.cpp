// The booklet page order: the sides of every sheet, the blank page in the
// positions that no page fills, and an order too long for its buffer.
#include "sequence/page_order.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "booklet_settings.h"
#include "composed_order.h"

namespace {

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

}  // namespace
