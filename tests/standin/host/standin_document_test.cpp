// The stand-in host itself: what the scenario runner and the other tests
// rely on when they build a document, make the host fail, and look at the
// result.
#include "standin_document.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "host/host_services.h"
#include "standin_fixture.h"

namespace {

using standin::CountedRecordA;
using standin::CountedRecordB;
using standin::HostService;
using standin::ItemListEntry;
using standin::ItemRecord;
using standin::MarkerRecord;
using standin::PageRecord;
using standin::PageState;
using standin::PageTextRecord;
using standin::RecordId;

using StandinHost = FreshStandins;

constexpr uint32_t kTag = 0x54455354;
constexpr uint32_t kOtherTag = 0x54455355;

RecordKey Key(int16_t first, int16_t second) {
  RecordKey key{};
  key.first = first;
  key.second = second;
  return key;
}

// Each record is put under a key, and the walk below must list the keys of one tag in signed
// order, first by first and then by second, skipping the record of the other tag.
TEST_F(StandinHost, LoadNextWalksKeysInSignedOrder) {
  // Two tags that differ by one: the record under kOtherTag, even at the smallest first, must
  // never appear in a walk over kTag.
  const RecordId ids[] = {{kTag, 1, 2}, {kTag, -3, 0},          {kTag, 1, -1}, {kTag, 0, 5},
                          {kTag, 2, 0}, {kOtherTag, -32768, 0}, {kTag, -3, -7}};
  for (const RecordId& id : ids) {
    // Each record's two bytes are the low bytes of its own key, so every loaded record can be
    // matched against the key the walk reports.
    standin::PutRecord(id, {static_cast<uint8_t>(id.first), static_cast<uint8_t>(id.second)});
  }
  // No kTag record sits at this key, so the first step of the walk yields the smallest kTag key,
  // {-3, -7}.
  RecordKey key = Key(INT16_MIN, INT16_MIN);
  std::vector<std::pair<int16_t, int16_t>> walked;
  uint8_t bytes[2];
  // Each successful call writes the found key back into `key`, which is then where the next call
  // starts; the loop ends on the first 0.
  while (HostLoadNextRecord(kTag, &key, bytes, sizeof bytes)) {
    walked.emplace_back(key.first, key.second);
    EXPECT_EQ(bytes[0], static_cast<uint8_t>(key.first));
    EXPECT_EQ(bytes[1], static_cast<uint8_t>(key.second));
  }
  // Signed order puts {-3, -7} before {-3, 0} and {1, -1} before {1, 2}; the {-32768, 0} record is
  // absent because its tag differs.
  const std::vector<std::pair<int16_t, int16_t>> order = {{-3, -7}, {-3, 0}, {0, 5},
                                                          {1, -1},  {1, 2},  {2, 0}};
  EXPECT_EQ(walked, order);
  EXPECT_EQ(key.first, 2);  // the last key stays when none follows
}

TEST_F(StandinHost, LoadsCopyNoMoreThanTheCountSays) {
  struct Case {
    const char* name;
    size_t stored;  // the record's size
    uint32_t given;
    bool raising;
    uint32_t countAfter;
    size_t copied;
  };
  // The copy is the smaller of stored and given, for example 10 bytes for a 10-byte record and
  // room for 22. The count is raised to the stored size only when raising is on and the record is
  // larger: 40 instead of 22.
  const Case cases[] = {
      // name                         stored given raising after copied
      {"a larger record", 40, 22, false, 22, 22},
      {"a larger record, raising", 40, 22, true, 40, 22},
      {"a smaller record, raising", 10, 22, true, 22, 10},
      {"an exact record, raising", 22, 22, true, 22, 22},
      {"no room at all, raising", 40, 0, true, 40, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Reset per case so that the previous case's size mode and record do not carry over.
    standin::ResetHost();
    standin::ReportStoredSizes(c.raising);
    standin::PutRecord({kTag, 1, 0}, std::vector<uint8_t>(c.stored, 0xab));
    uint8_t buffer[64];
    // The filler is not 0xab, so any byte past the copy that was written shows up.
    memset(buffer, 0x11, sizeof buffer);
    RecordKey key = Key(1, 0);
    uint32_t count = c.given;
    EXPECT_EQ(HostLoadRecord(kTag, &key, buffer, &count), 1);
    EXPECT_EQ(count, c.countAfter);
    for (size_t i = 0; i < sizeof buffer; ++i) {
      ASSERT_EQ(buffer[i], i < c.copied ? 0xab : 0x11) << "byte " << i;
    }
    // Existence only: no buffer, nothing written.
    EXPECT_EQ(HostLoadRecord(kTag, &key, nullptr, &count), 1);
  }
}

TEST_F(StandinHost, FaultsHitOnlyWhatTheyName) {
  standin::SetPages(5);
  // The load fault names page 3 alone; page 4 below still loads.
  standin::FailLoad(PageRecord::kTag, 3, 0);
  standin::FailSaves(PageRecord::kTag);
  uint8_t page[PageRecord::kSize];
  uint32_t count = sizeof page;
  RecordKey key = Key(3, 0);
  EXPECT_EQ(HostLoadRecord(PageRecord::kTag, &key, page, &count), 0);
  key = Key(4, 0);
  EXPECT_EQ(HostLoadRecord(PageRecord::kTag, &key, page, &count), 1);
  key = Key(2, 0);
  // The walk from page 2 fails as well and leaves the key as it was given.
  EXPECT_EQ(HostLoadNextRecord(PageRecord::kTag, &key, page, sizeof page), 0);
  EXPECT_EQ(key.first, 2);  // left alone
  key = Key(6, 0);
  // The save fault covers the whole page tag, so adding page 6 fails and the count stays at 5.
  EXPECT_EQ(HostSaveRecord(PageRecord::kTag, &key, page, sizeof page), 0);
  EXPECT_EQ(standin::PageCount(), 5);
  uint8_t text[PageTextRecord::kSize] = {};
  key = Key(1, 0);
  // A save under another tag is untouched by the page fault.
  EXPECT_EQ(HostSaveRecord(PageTextRecord::kTag, &key, text, sizeof text), 1);

  // A new document keeps the faults; `fault none` ends them.
  standin::NewDocument();
  // The pages are set again on the new document, yet page 3 still fails, so faults outlive
  // NewDocument.
  standin::SetPages(5);
  key = Key(3, 0);
  EXPECT_EQ(HostLoadRecord(PageRecord::kTag, &key, page, &count), 0);
  // Clearing ends both the load fault and the save fault: page 3 loads, and saving page 6 adds a
  // sixth page.
  standin::ClearFaults();
  EXPECT_EQ(HostLoadRecord(PageRecord::kTag, &key, page, &count), 1);
  key = Key(6, 0);
  EXPECT_EQ(HostSaveRecord(PageRecord::kTag, &key, page, sizeof page), 1);
  EXPECT_EQ(standin::PageCount(), 6);
}

TEST_F(StandinHost, PagesKeepTheirRecordsAndTheCountIsExact) {
  standin::SetPages(5);
  // Only an existing page can be made blank: 3 of 5 can, 6 cannot.
  ASSERT_TRUE(standin::SetBlank(3));
  EXPECT_FALSE(standin::SetBlank(6));
  // Page 0 lies outside the pages 1 to N, and growing the count drops it (checked below).
  standin::PutRecord({PageRecord::kTag, 0, 0}, std::vector<uint8_t>(PageRecord::kSize));
  std::vector<uint8_t> three = *standin::GetRecord({PageRecord::kTag, 3, 0});

  // Growing from 5 to 8 keeps the records of the old pages byte for byte, page 3's blank state
  // included.
  standin::SetPages(8);
  EXPECT_EQ(standin::PageCount(), 8);
  EXPECT_EQ(*standin::GetRecord({PageRecord::kTag, 3, 0}), three);
  EXPECT_FALSE(standin::GetRecord({PageRecord::kTag, 0, 0}).has_value());
  EXPECT_EQ(standin::PageStateOf(3), PageState::kBlank);
  EXPECT_EQ(standin::PageStateOf(8), PageState::kContent);
  std::vector<uint8_t> eight = *standin::GetRecord({PageRecord::kTag, 8, 0});
  int16_t content, flags;
  // The fields are read as 16-bit values at their offsets; a new page has content 0 and flags 3.
  memcpy(&content, eight.data() + PageRecord::kContentOffset, 2);
  memcpy(&flags, eight.data() + PageRecord::kFlagsOffset, 2);
  EXPECT_EQ(content, 0);
  EXPECT_EQ(flags, 3);
  // Neighbouring new pages must not hold identical bytes.
  EXPECT_NE(eight, *standin::GetRecord({PageRecord::kTag, 7, 0})) << "pages look alike";

  // Shrinking removes the pages above the new count, so page 3 is then missing.
  standin::SetPages(2);
  EXPECT_EQ(standin::PageCount(), 2);
  EXPECT_EQ(standin::PageStateOf(3), PageState::kMissing);
}

TEST_F(StandinHost, CountedKindsHoldExactlyN) {
  // A later call sets the exact number rather than adding: 5 then 2 leaves records 1 and 2 only,
  // and 3 then 0 leaves none.
  standin::SetCountedA(5);
  standin::SetCountedA(2);
  standin::SetCountedB(3);
  standin::SetCountedB(0);
  size_t a = 0, b = 0;
  for (const auto& [id, bytes] : standin::AllRecords()) {
    if (id.tag == CountedRecordA::kTag) {
      ++a;
      EXPECT_EQ(bytes.size(), CountedRecordA::kSize);
      EXPECT_TRUE(id.first >= 1 && id.first <= 2 && id.second == 0);
    }
    b += id.tag == CountedRecordB::kTag ? 1 : 0;
  }
  EXPECT_EQ(a, 2u);
  EXPECT_EQ(b, 0u);
}

TEST_F(StandinHost, ItemsGetNewIdsAndTheNextIndex) {
  // Each AddItem appends a list entry at {0, index} whose id field names an ItemRecord keyed {id,
  // 0}. Ids count from 1, so indexes 0, 1 and 2 get ids 1, 2 and 3, and only the second item,
  // added with true, has the flagged bit.
  standin::AddItem();
  standin::AddItem(true);
  standin::AddItem();
  for (int16_t index = 0; index < 3; ++index) {
    SCOPED_TRACE(index);
    auto entry = standin::GetRecord({ItemListEntry::kTag, 0, index});
    ASSERT_TRUE(entry.has_value());
    int16_t id;
    memcpy(&id, entry->data() + ItemListEntry::kItemIdOffset, 2);
    auto item = standin::GetRecord({ItemRecord::kTag, id, 0});
    ASSERT_TRUE(item.has_value());
    EXPECT_EQ(item->size(), ItemRecord::kSize);
    int16_t flags;
    memcpy(&flags, item->data() + ItemRecord::kFlagsOffset, 2);
    EXPECT_EQ((flags & ItemRecord::kFlaggedBit) != 0, index == 1);
    EXPECT_EQ(id, index + 1);
  }
}

TEST_F(StandinHost, RangesAreVisitedInTheOrderTheyWereAdded) {
  // Ranges are numbered from 1 in the order they were added: three texts give 1 to 3, and 0 and 4
  // do not exist. Start and end are kept as given, even when start exceeds end, as 7 and 5 for the
  // graphic.
  standin::AddText(5, 0);
  standin::AddText(1, 3, true);
  standin::AddText(2, 2);
  standin::AddGraphic(7, 5);
  ASSERT_TRUE(standin::TextRange(2).has_value());
  EXPECT_EQ(standin::TextRange(2)->start, 1);
  EXPECT_EQ(standin::TextRange(2)->end, 3);
  EXPECT_EQ(standin::TextRange(3)->start, 2);
  EXPECT_FALSE(standin::TextRange(4).has_value());
  EXPECT_FALSE(standin::TextRange(0).has_value());
  EXPECT_EQ(standin::GraphicRange(1)->start, 7);
  EXPECT_EQ(standin::GraphicRange(1)->end, 5);
  // The second text, added with true, is record 2 and has the hidden bit; the first has none.
  auto hidden = standin::GetRecord({PageTextRecord::kTag, 2, 0});
  auto shown = standin::GetRecord({PageTextRecord::kTag, 1, 0});
  EXPECT_NE((*hidden)[PageTextRecord::kFlagOffset] & PageTextRecord::kHiddenBit, 0);
  EXPECT_EQ((*shown)[PageTextRecord::kFlagOffset] & PageTextRecord::kHiddenBit, 0);

  // The walk the plug-in makes meets them in the same order.
  RecordKey key{};
  uint8_t record[PageTextRecord::kSize];
  std::vector<int16_t> starts;
  // The walk from a zero key meets the starts 5, 1, 2: the order they were added, not sorted by
  // start.
  while (HostLoadNextRecord(PageTextRecord::kTag, &key, record, sizeof record)) {
    int16_t start;
    memcpy(&start, record + PageTextRecord::kStartOffset, 2);
    starts.push_back(start);
  }
  EXPECT_EQ(starts, (std::vector<int16_t>{5, 1, 2}));
}

TEST_F(StandinHost, TheMarkerIsReplaced) {
  // The second marker replaces the first, so the document holds exactly one record, with value 4.
  standin::SetMarker(-8);
  standin::SetMarker(4);
  auto marker = standin::GetRecord({MarkerRecord::kTag, MarkerRecord::kKey, 0});
  ASSERT_TRUE(marker.has_value());
  int16_t value;
  memcpy(&value, marker->data() + MarkerRecord::kValueOffset, 2);
  EXPECT_EQ(value, 4);
  EXPECT_EQ(standin::AllRecords().size(), 1u);
}

TEST_F(StandinHost, PagesChangedIsRememberedUntilANewDocument) {
  // Nothing is remembered before the first call.
  EXPECT_FALSE(standin::PagesChanged().has_value());
  HostPagesChanged(0x00070005, 0);  // only the low 16 bits are the page
  EXPECT_EQ(standin::PagesChanged(), 5);
  // A later call replaces the remembered page.
  HostPagesChanged(9, 0);
  EXPECT_EQ(standin::PagesChanged(), 9);
  standin::NewDocument();
  EXPECT_FALSE(standin::PagesChanged().has_value());
}

// The host takes 0 as the second argument of its pages-changed service, all
// 32 bits of it. A call with anything else is taken all the same, and the
// breach is named.
TEST_F(StandinHost, PagesChangedNamesACallWithoutItsFixedArgument) {
  struct Case {
    uint32_t page, second;
    const char* breach;
  };
  // The page is named as a signed 16-bit value, so 0xffff reads as -1. The second argument is
  // named in full, so 0x10000 appears as 65536 even though its low 16 bits are zero.
  const Case cases[] = {
      /* page second breach */
      {5, 0, ""},
      {5, 1, "HostPagesChanged after page 5 was given 1 as its second argument (the host takes 0)"},
      {0xffff, 0x10000,
       "HostPagesChanged after page -1 was given 65536 as its second argument (the host takes 0)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.second);
    // Breaches are cleared per case because only the first one is kept; otherwise the second case
    // would still see none from the first.
    standin::ClearBreaches();
    // The call succeeds and records the page even when the breach is named.
    EXPECT_EQ(HostPagesChanged(c.page, c.second), 1);
    EXPECT_EQ(standin::PagesChanged(), static_cast<int16_t>(c.page));
    EXPECT_EQ(standin::FirstBreach(), c.breach);
  }
  // Cleared again so that the last case's breach does not reach later tests.
  standin::ClearBreaches();
}

// The first breach stays, through a reset of the host and a new document,
// until it is cleared: a run reads it at its end.
TEST_F(StandinHost, KeepsTheFirstBreachUntilCleared) {
  standin::NoteBreach("");
  EXPECT_EQ(standin::FirstBreach(), "");
  standin::NoteBreach("the first");
  // Later notes, the empty one and a second real one, leave the first in place.
  standin::NoteBreach("");
  standin::NoteBreach("the second");
  standin::ResetHost();
  standin::NewDocument();
  EXPECT_EQ(standin::FirstBreach(), "the first");
  standin::ClearBreaches();
  EXPECT_EQ(standin::FirstBreach(), "");
  standin::NoteBreach("the second");
  EXPECT_EQ(standin::FirstBreach(), "the second");
  standin::ClearBreaches();
}

TEST_F(StandinHost, EveryServiceHasItsCounter) {
  RecordKey key = Key(1, 0);
  uint32_t count = 0;
  // A load with no buffer and a zero count is still counted as a call.
  HostLoadRecord(kTag, &key, nullptr, &count);
  HostLoadRecord(kTag, &key, nullptr, &count);
  HostLoadNextRecord(kTag, &key, nullptr, 0);
  HostPagesChanged(1, 0);
  // A service the test does not call directly can be counted by name.
  standin::CountHostCall(HostService::kSetDialogValue);
  EXPECT_EQ(standin::HostCalls(HostService::kLoadRecord), 2);
  EXPECT_EQ(standin::HostCalls(HostService::kLoadNextRecord), 1);
  EXPECT_EQ(standin::HostCalls(HostService::kPagesChanged), 1);
  EXPECT_EQ(standin::HostCalls(HostService::kSetDialogValue), 1);
  EXPECT_EQ(standin::HostCalls(HostService::kSaveRecord), 0);
  // The total is the sum of every counter: 2 + 1 + 1 + 1.
  EXPECT_EQ(standin::TotalHostCalls(), 5);
  EXPECT_STREQ(standin::HostServiceName(HostService::kEnableDialogItem), "HostEnableDialogItem");

  // Every kind of state is set before the reset: pages, a save fault, the size mode, the call log
  // and a changed page. That way each one can be checked as cleared.
  standin::SetPages(1);
  standin::FailSaves(PageRecord::kTag);
  standin::ReportStoredSizes(true);
  standin::LogCalls(true);
  HostPagesChanged(1, 0);
  standin::ResetHost();
  EXPECT_EQ(standin::TotalHostCalls(), 0);
  EXPECT_TRUE(standin::CallLog().empty());
  EXPECT_TRUE(standin::AllRecords().empty());
  EXPECT_FALSE(standin::PagesChanged().has_value());
  uint8_t page[PageRecord::kSize] = {};
  key = Key(1, 0);
  // Unlike NewDocument, ResetHost ends the faults as well, so this save succeeds.
  EXPECT_EQ(HostSaveRecord(PageRecord::kTag, &key, page, sizeof page), 1)
      << "the fault outlived a reset";
}

}  // namespace
