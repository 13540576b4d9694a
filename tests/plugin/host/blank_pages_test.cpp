// Blank pages: which pages are blank, the first blank page, and appending a
// blank page with the clipping of the ranges that would reach it. Every test
// starts from an empty stand-in document.
#include "host/blank_pages.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "booklet_settings.h"
#include "host/document.h"
#include "standin_document.h"
#include "standin_fixture.h"

namespace {

using standin::HostService;
using standin::PageGraphicRecord;
using standin::PageRecord;
using standin::PageTextRecord;
using standin::RecordField;
using standin::RecordId;
using standin::SetRecordField;

using BlankPages = FreshStandins;

struct RangeSpec {
  int16_t start;
  int16_t end;
  bool hidden = false;  // text ranges only
};

int CallsOn(uint32_t tag) {
  int calls = 0;
  for (const standin::LoggedCall& call : standin::CallLog()) calls += call.tag == tag ? 1 : 0;
  return calls;
}

TEST_F(BlankPages, APageIsBlankWhenNothingReachesIt) {
  struct Case {
    const char* name;
    std::vector<int16_t> blanks;  // of pages 1..9
    std::vector<RangeSpec> texts;
    std::vector<RangeSpec> graphics;
    int16_t page;
    int16_t blank;
  };
  const Case cases[] = {
      // name                                     blanks     texts          graphics  page blank
      {"a page with content", {}, {}, {}, 3, 0},
      {"a page with content, ranges elsewhere", {}, {{5, 6}}, {{7, 7}}, 3, 0},
      {"an empty page, no ranges", {3}, {}, {}, 3, 1},
      {"no such page", {}, {}, {}, 10, 0},
      {"page 0", {}, {}, {}, 0, 0},
      {"a negative page", {}, {}, {}, -1, 0},
      {"text 3-0 reaches its first page", {3}, {{3, 0}}, {}, 3, 0},
      {"text 3-0 reaches every later page", {5}, {{3, 0}}, {}, 5, 0},
      {"text 3-0 does not reach page 2", {2}, {{3, 0}}, {}, 2, 1},
      {"hidden text 3-0 reaches no page", {3, 5}, {{3, 0, true}}, {}, 5, 1},
      {"text 4-6 reaches its last page", {6}, {{4, 6}}, {}, 6, 0},
      {"text 4-6 does not reach page 7", {7}, {{4, 6}}, {}, 7, 1},
      {"text 5-8 does not reach page 4", {4}, {{5, 8}}, {}, 4, 1},
      {"graphic 7-5 does not reach page 5", {5}, {}, {{7, 5}}, 5, 1},
      {"graphic 7-5 does not reach page 6", {6}, {}, {{7, 5}}, 6, 1},
      {"graphic 7-5 does not reach page 7", {7}, {}, {{7, 5}}, 7, 1},
      {"graphic 2-2 reaches page 2", {2}, {}, {{2, 2}}, 2, 0},
      {"graphic 1-0 reaches every page", {9}, {}, {{1, 0}}, 9, 0},
      {"graphic 1 to -1 is not open-ended", {3}, {}, {{1, -1}}, 3, 1},
      {"a hidden text does not cover a graphic", {4}, {{1, 0, true}}, {{4, 4}}, 4, 0},
      {"the third text reaches the page", {8}, {{1, 2}, {3, 4}, {8, 9}}, {}, 8, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    standin::SetPages(9);
    for (int16_t page : c.blanks) standin::SetBlank(page);
    for (const RangeSpec& r : c.texts) standin::AddText(r.start, r.end, r.hidden);
    for (const RangeSpec& r : c.graphics) standin::AddGraphic(r.start, r.end);
    EXPECT_EQ(IsPageBlank(c.page), c.blank);
  }
}

TEST_F(BlankPages, TheTestStopsAtWhatDecidesIt) {
  struct Case {
    const char* name;
    int16_t page;
    int pageCalls, textCalls, graphicCalls;
  };
  // Page 2 has content, page 5 is reached by the second of three texts,
  // page 8 is reached by nothing. Range keys start at 1, so every walk
  // begins with a load of {0, 0} that finds nothing and a load of the next.
  const Case cases[] = {
      // name                             page  page text graphic
      {"content decides at once", 2, 1, 0, 0},
      {"the second text decides", 5, 1, 1 + 2, 0},
      {"nothing reaches the page", 8, 1, 1 + 3 + 1, 1 + 2 + 1},
  };
  standin::SetPages(9);
  standin::SetBlank(5);
  standin::SetBlank(8);
  standin::AddText(1, 1);
  standin::AddText(4, 6);
  standin::AddText(3, 0, true);
  standin::AddGraphic(1, 2);
  standin::AddGraphic(9, 0);
  standin::LogCalls(true);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ClearCallLog();
    IsPageBlank(c.page);
    EXPECT_EQ(CallsOn(PageRecord::kTag), c.pageCalls);
    EXPECT_EQ(CallsOn(PageTextRecord::kTag), c.textCalls);
    EXPECT_EQ(CallsOn(PageGraphicRecord::kTag), c.graphicCalls);
  }
}

// A walk starts at key {0, 0} itself, not after it: a range that the host
// keeps under the very first key reaches its pages too.
TEST_F(BlankPages, ARangeUnderTheFirstKeyCounts) {
  struct Case {
    const char* kind;
    uint32_t tag;
    void (*add)(int16_t start, int16_t end);
  };
  const Case cases[] = {
      {"text", PageTextRecord::kTag,
       [](int16_t start, int16_t end) { standin::AddText(start, end); }},
      {"graphic", PageGraphicRecord::kTag, standin::AddGraphic},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    standin::NewDocument();
    standin::SetPages(9);
    standin::SetBlank(5);
    standin::SetBlank(8);
    c.add(4, 6);
    const standin::RecordId added{c.tag, 1, 0};
    std::optional<std::vector<uint8_t>> bytes = standin::GetRecord(added);
    ASSERT_TRUE(bytes);
    standin::RemoveRecord(added);
    standin::PutRecord({c.tag, 0, 0}, *bytes);
    EXPECT_EQ(IsPageBlank(5), 0);
    EXPECT_EQ(IsPageBlank(8), 1);
  }
}

TEST_F(BlankPages, TheFirstBlankPageIsFoundWithinThePageCount) {
  struct Case {
    const char* name;
    int16_t pageCount;  // the record's, not necessarily the document's
    std::vector<int16_t> blanks;
    int16_t first;
  };
  const Case cases[] = {
      {"pages 4 and 7 blank", 9, {4, 7}, 4},
      {"none blank", 9, {}, 0},
      {"the last page blank", 9, {9}, 9},
      {"the blank page beyond the page count", 3, {4}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    standin::SetPages(9);
    for (int16_t page : c.blanks) standin::SetBlank(page);
    BookletSettings settings{};
    settings.pageCount = c.pageCount;
    EXPECT_EQ(FindFirstBlankPage(settings), c.first);
  }
}

TEST_F(BlankPages, NoPagesAsksTheHostNothing) {
  standin::SetPages(3);
  standin::SetBlank(1);
  for (int16_t pageCount : {0, -1, INT16_MIN}) {
    SCOPED_TRACE(pageCount);
    BookletSettings settings{};
    settings.pageCount = pageCount;
    EXPECT_EQ(FindFirstBlankPage(settings), 0);
    EXPECT_EQ(standin::TotalHostCalls(), 0);
  }
}

// The 5-page document of the append example, with ranges that must be
// clipped and ranges that must stay as they are.
void BuildFivePages() {
  standin::SetPages(5);
  standin::AddText(2, 0);        // clipped to 2-5
  standin::AddText(4, 6);        // clipped to 4-5
  standin::AddText(3, 0, true);  // hidden: stays
  standin::AddText(1, 3);        // ends before the new page: stays
  standin::AddGraphic(6, 6);     // starts at the new page: 6-5
  standin::AddGraphic(7, 9);     // starts after it: stays
  standin::AddGraphic(5, 5);     // stays
}

TEST_F(BlankPages, AppendingCopiesTheLastPageAndClipsTheRanges) {
  BuildFivePages();
  standin::Records expected = standin::AllRecords();
  std::vector<uint8_t> added = expected.at(RecordId{PageRecord::kTag, 5, 0});
  SetRecordField(added, PageRecord::kContentOffset, PageRecord::kNoContent);
  SetRecordField(added, PageRecord::kFlagsOffset,
                 static_cast<int16_t>(RecordField(added, PageRecord::kFlagsOffset) &
                                      ~PageRecord::kClearedOnAppendBit));
  expected[RecordId{PageRecord::kTag, 6, 0}] = added;
  SetRecordField(expected.at(RecordId{PageTextRecord::kTag, 1, 0}), PageTextRecord::kEndOffset, 5);
  SetRecordField(expected.at(RecordId{PageTextRecord::kTag, 2, 0}), PageTextRecord::kEndOffset, 5);
  SetRecordField(expected.at(RecordId{PageGraphicRecord::kTag, 1, 0}),
                 PageGraphicRecord::kEndOffset, 5);

  EXPECT_EQ(AppendBlankPage(5), 1);
  // Byte for byte: the copy keeps every other byte of page 5, the clipped
  // ranges every byte but their end, and nothing else changed.
  EXPECT_EQ(standin::AllRecords(), expected);
  EXPECT_EQ(RecordField(added, PageRecord::kFlagsOffset), 2);  // the builder's 3 less bit 1

  const standin::Range texts[] = {{2, 5}, {4, 5}, {3, 0}, {1, 3}};
  const standin::Range graphics[] = {{6, 5}, {7, 9}, {5, 5}};
  for (int k = 1; k <= 4; ++k) {
    SCOPED_TRACE(testing::Message() << "text " << k);
    ASSERT_TRUE(standin::TextRange(k).has_value());
    EXPECT_EQ(standin::TextRange(k)->start, texts[k - 1].start);
    EXPECT_EQ(standin::TextRange(k)->end, texts[k - 1].end);
  }
  for (int k = 1; k <= 3; ++k) {
    SCOPED_TRACE(testing::Message() << "graphic " << k);
    ASSERT_TRUE(standin::GraphicRange(k).has_value());
    EXPECT_EQ(standin::GraphicRange(k)->start, graphics[k - 1].start);
    EXPECT_EQ(standin::GraphicRange(k)->end, graphics[k - 1].end);
  }
  EXPECT_EQ(standin::PagesChanged(), 5);
  EXPECT_EQ(standin::HostCalls(HostService::kPagesChanged), 1);
  EXPECT_EQ(IsPageBlank(6), 1);
  EXPECT_EQ(CountPages(), 6);
}

TEST_F(BlankPages, AnAppendThatFailsChangesNothing) {
  struct Case {
    const char* name;
    std::function<void()> fault;
    int16_t last;
  };
  const Case cases[] = {
      {"the last page cannot be loaded", [] { standin::FailLoad(PageRecord::kTag, 5, 0); }, 5},
      {"no such last page", [] {}, 7},
      {"page 0 of an empty document", [] { standin::SetPages(0); }, 0},
      {"the new page cannot be saved", [] { standin::FailSaves(PageRecord::kTag); }, 5},
      {"no page number after 32767",
       [] {
         standin::PutRecord(RecordId{PageRecord::kTag, INT16_MAX, 0},
                            *standin::GetRecord(RecordId{PageRecord::kTag, 5, 0}));
       },
       INT16_MAX},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    BuildFivePages();
    c.fault();
    standin::Records before = standin::AllRecords();
    EXPECT_EQ(AppendBlankPage(c.last), 0);
    EXPECT_EQ(standin::AllRecords(), before);
    EXPECT_FALSE(standin::PagesChanged().has_value());
    EXPECT_EQ(standin::HostCalls(HostService::kLoadNextRecord), 0) << "a range was walked";
  }
}

// What the user sees: whether page 5 of a document is blank when a text
// range record too short to hold all its fields follows a full one. The
// short record's missing fields read as 0: no end (through the last page),
// not hidden.
TEST_F(BlankPages, AShortRangeAfterAFullOneIsReadWithZeros) {
  struct Case {
    const char* name;
    int16_t fullStart, fullEnd;
    bool fullHidden;
    int16_t secondStart, secondEnd;
    size_t secondSize;  // the second record keeps only its first bytes
    int16_t blank;      // IsPageBlank(5)
  };
  const Case cases[] = {
      // name                                 full      hidden second  size                 blank
      {"cut before its end: to the last page", 1, 3, false, 5, 1, PageTextRecord::kEndOffset, 0},
      {"cut before its flag: not hidden", 5, 5, true, 5, 5, PageTextRecord::kFlagOffset, 0},
      {"whole: it ends before page 5", 1, 3, false, 5, 1, PageTextRecord::kSize, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    standin::ResetHost();
    standin::SetPages(6);
    standin::SetBlank(5);
    standin::AddText(c.fullStart, c.fullEnd, c.fullHidden);
    standin::AddText(c.secondStart, c.secondEnd);
    standin::RecordId second{PageTextRecord::kTag, 2, 0};
    std::vector<uint8_t> bytes = *standin::GetRecord(second);
    bytes.resize(c.secondSize);
    standin::PutRecord(second, bytes);
    EXPECT_EQ(IsPageBlank(5), c.blank);
  }
}

// Only a text range can be hidden: a graphic whose other bytes are all set,
// a text's hidden bit among them wherever it may sit, still reaches its
// pages and is clipped on an append.
TEST_F(BlankPages, AGraphicHasNoHiddenFlag) {
  standin::SetPages(5);
  standin::SetBlank(5);
  standin::AddGraphic(5, 0);
  const RecordId graphic{PageGraphicRecord::kTag, 1, 0};
  std::vector<uint8_t> bytes(PageGraphicRecord::kSize, 0xff);
  SetRecordField(bytes, PageGraphicRecord::kStartOffset, 5);
  SetRecordField(bytes, PageGraphicRecord::kEndOffset, 0);
  standin::PutRecord(graphic, bytes);
  EXPECT_EQ(IsPageBlank(5), 0);
  EXPECT_EQ(AppendBlankPage(5), 1);
  SetRecordField(bytes, PageGraphicRecord::kEndOffset, 5);
  EXPECT_EQ(standin::GetRecord(graphic), bytes);
}

}  // namespace
