// A host that raises the byte count: after a load it reports the record's
// own, larger size. The plug-in must give every load its own buffer's size
// regardless, or a later call would invite the host to write past the
// buffer. The stand-in host never writes more than the count it is given,
// so a count no larger than the plug-in's buffer proves the buffer safe.
#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <vector>

#include "booklet_settings.h"
#include "host/blank_pages.h"
#include "host/document.h"
#include "host/host_services.h"
#include "standin_document.h"
#include "standin_fixture.h"

namespace {

using standin::CountedRecordA;
using standin::CountedRecordB;
using standin::HostService;
using standin::ItemListEntry;
using standin::ItemRecord;
using standin::MarkerRecord;
using standin::PageGraphicRecord;
using standin::PageRecord;
using standin::PageTextRecord;

class RaisingHost : public FreshStandins {
 protected:
  void SetUp() override {
    FreshStandins::SetUp();
    // Pages 3 to 6 hold no content; 3 and 4 are reached by ranges and 5 by
    // a hidden text only, so blank-page tests walk both kinds of range.
    standin::SetPages(6);
    for (int16_t page : {3, 4, 5, 6}) standin::SetBlank(page);
    standin::AddText(3, 3);
    standin::AddText(5, 0, true);
    standin::AddGraphic(4, 4);
    standin::AddGraphic(1, 2);
    standin::SetCountedA(2);
    standin::SetCountedB(3);
    standin::AddItem();
    standin::AddItem(true);
    standin::SetMarker(MarkerRecord::kPresent);
    // A walk starts with a load of key {0, 0}: the one load whose count a
    // host can raise before the walk goes on with the next records.
    standin::PutRecord({PageTextRecord::kTag, 0, 0},
                       *standin::GetRecord({PageTextRecord::kTag, 1, 0}));
    standin::PutRecord({PageGraphicRecord::kTag, 0, 0},
                       *standin::GetRecord({PageGraphicRecord::kTag, 2, 0}));
    // Every record grows a tail that no buffer of the plug-in has room for.
    for (const auto& [id, bytes] : standin::AllRecords()) {
      std::vector<uint8_t> longer = bytes;
      longer.insert(longer.end(), 16, 0xee);
      standin::PutRecord(id, longer);
    }
    standin::ReportStoredSizes(true);
    standin::LogCalls(true);
  }
};

// The plug-in's buffer for each kind is the kind's size.
const std::map<uint32_t, uint32_t> kBufferSizes = {
    {PageRecord::kTag, PageRecord::kSize},
    {CountedRecordA::kTag, CountedRecordA::kSize},
    {CountedRecordB::kTag, CountedRecordB::kSize},
    {ItemRecord::kTag, ItemRecord::kSize},
    {ItemListEntry::kTag, ItemListEntry::kSize},
    {MarkerRecord::kTag, MarkerRecord::kSize},
    {PageTextRecord::kTag, PageTextRecord::kSize},
    {PageGraphicRecord::kTag, PageGraphicRecord::kSize},
};

// Checks every logged load against the buffer it was made into. Returns
// how many loads were checked.
int CheckLoads() {
  int loads = 0;
  for (const standin::LoggedCall& call : standin::CallLog()) {
    if (call.service != HostService::kLoadRecord && call.service != HostService::kLoadNextRecord) {
      continue;
    }
    ++loads;
    SCOPED_TRACE(testing::Message()
                 << standin::HostServiceName(call.service) << " of tag 0x" << std::hex << call.tag
                 << std::dec << " key {" << call.first << ", " << call.second << "}");
    auto size = kBufferSizes.find(call.tag);
    if (size == kBufferSizes.end()) {
      ADD_FAILURE() << "a kind the plug-in does not load";
      continue;
    }
    EXPECT_EQ(call.byteCount, size->second);
    EXPECT_LE(call.bytesCopied, call.byteCount);
  }
  return loads;
}

TEST_F(RaisingHost, TheHostRaisesTheCount) {
  uint8_t page[PageRecord::kSize + 8];
  memset(page, 0x11, sizeof page);
  RecordKey key{};
  key.first = 1;
  uint32_t byteCount = PageRecord::kSize;
  ASSERT_EQ(HostLoadRecord(PageRecord::kTag, &key, page, &byteCount), 1);
  EXPECT_EQ(byteCount, PageRecord::kSize + 16);
  for (size_t i = PageRecord::kSize; i < sizeof page; ++i) EXPECT_EQ(page[i], 0x11) << i;
}

TEST_F(RaisingHost, DocumentQueriesStayInsideTheirBuffers) {
  BookletSettings settings{};
  PrepareDocumentInfo(settings);
  EXPECT_EQ(settings.pageCount, 6);
  EXPECT_EQ(settings.blankPage, 5);
  EXPECT_EQ(settings.needsBlank, 1);

  DocumentFingerprint fingerprint{};
  CaptureFingerprint(&fingerprint);
  EXPECT_EQ(fingerprint.itemCount, 1);
  EXPECT_EQ(fingerprint.countA, 2);
  EXPECT_EQ(fingerprint.countB, 3);
  EXPECT_EQ(fingerprint.pageCount, 6);
  EXPECT_EQ(fingerprint.hasMarker, 1);
  EXPECT_EQ(FingerprintMatches(&fingerprint), 1);

  EXPECT_GT(CheckLoads(), 0);
}

TEST_F(RaisingHost, BlankPagesStayInsideTheirBuffers) {
  for (int16_t page = 1; page <= 6; ++page) IsPageBlank(page);
  EXPECT_EQ(AppendBlankPage(6), 1);
  // The new page is the plug-in's copy, as long as its own buffer.
  EXPECT_EQ(standin::GetRecord({PageRecord::kTag, 7, 0})->size(), PageRecord::kSize);
  EXPECT_EQ(IsPageBlank(7), 1);
  EXPECT_GT(CheckLoads(), 0);
}

}  // namespace
