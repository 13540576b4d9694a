// The booklet page order: the sides of every sheet, the blank page in the
// positions that no page fills, and an order too long for its buffer.
#include "sequence/page_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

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

// At the very edge of the buffer: the text takes a comma after every side
// until the last is stripped, so an order of 998 characters fills all 1000
// bytes with its comma and NUL, and one of 999 ends a side early. The first
// duplex pass of 525 and 526 pages reaches those lengths with blank page 10;
// 526 pages with blank page 9 is one digit shorter. The buffer is exactly as
// long as the sequence buffer, so that a byte written past it shows under
// the address sanitizer, and the text must be NUL-terminated within it.
TEST(ComposePageOrder, FillsItsBufferToTheLastByteAndNoFurther) {
  struct Case {
    int pages, blank;
    size_t length;
    const char* start;
    const char* end;
  };
  const Case cases[] = {
      /* pages blank length start end */
      {525, 10, 998, "10,1,10,3,", ",268,261,266,263"},   // whole: 1000 bytes with comma and NUL
      {526, 9, 998, "9,1,526,3,", ",268,261,266,263"},    // whole: 1000 bytes
      {526, 10, 991, "10,1,526,3,", ",270,259,268,261"},  // its last side would need 1001 bytes
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.pages << " pages, blank " << c.blank);
    BookletSettings settings{};
    settings.pageCount = static_cast<int16_t>(c.pages);
    settings.blankPage = static_cast<int16_t>(c.blank);
    settings.passMode = DuplexFirstPass;
    std::vector<char> text(kSequenceBufferSize, 'x');
    ComposePageOrder(settings, text.data());
    ASSERT_NE(std::find(text.begin(), text.end(), '\0'), text.end());
    std::string order = text.data();
    EXPECT_EQ(order.size(), c.length);
    EXPECT_EQ(order.rfind(c.start, 0), 0u) << order.substr(0, 20);
    EXPECT_EQ(order.substr(order.size() - strlen(c.end)), c.end);
  }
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
