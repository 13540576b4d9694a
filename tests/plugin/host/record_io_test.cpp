// Loading host records into the plug-in's buffers: a record shorter than the
// buffer, met after a longer one, leaves zeros behind it, never the longer
// record's bytes. The host copies at most the record's own size, so whatever
// lies past it in the buffer is the plug-in's to clear.
#include "host/record_io.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "standin_document.h"
#include "standin_fixture.h"

namespace {

using ShortRecords = FreshStandins;

constexpr uint32_t kTag = 0x54455354;
constexpr uint32_t kBufferSize = 24;

// A record of `size` bytes, every one of them `fill`.
std::vector<uint8_t> Filled(size_t size, uint8_t fill) { return std::vector<uint8_t>(size, fill); }

// The buffer after each load holds the record and zeros after it.
void ExpectRecordThenZeros(const uint8_t* buffer, size_t size, uint8_t fill) {
  for (size_t i = 0; i < kBufferSize; ++i) {
    ASSERT_EQ(buffer[i], i < size ? fill : 0) << "byte " << i;
  }
}

TEST_F(ShortRecords, AWalkLeavesZerosAfterAShorterRecord) {
  // Sizes in the order the walk meets them: longer, shorter, empty, longer
  // than the buffer, shorter again.
  const size_t sizes[] = {kBufferSize, 6, 0, kBufferSize + 8, 11};
  int16_t first = 1;
  for (size_t size : sizes) {
    standin::PutRecord({kTag, first, 0}, Filled(size, static_cast<uint8_t>(0xa0 + first)));
    ++first;
  }
  uint8_t buffer[kBufferSize];
  memset(buffer, 0x5a, sizeof buffer);
  RecordKey key = MakeKey(0, 0);
  for (int16_t expected = 1; expected < first; ++expected) {
    SCOPED_TRACE(testing::Message() << "record " << expected);
    ASSERT_EQ(LoadNextRecordInto(kTag, &key, buffer, sizeof buffer), 1);
    EXPECT_EQ(key.first, expected);
    size_t size = sizes[expected - 1];
    ExpectRecordThenZeros(buffer, size < kBufferSize ? size : kBufferSize,
                          static_cast<uint8_t>(0xa0 + expected));
  }
  EXPECT_EQ(LoadNextRecordInto(kTag, &key, buffer, sizeof buffer), 0);
}

TEST_F(ShortRecords, ALoadLeavesZerosAfterAShorterRecord) {
  standin::PutRecord({kTag, 1, 0}, Filled(kBufferSize, 0xa1));
  standin::PutRecord({kTag, 2, 0}, Filled(5, 0xa2));
  standin::PutRecord({kTag, 3, 0}, {});
  uint8_t buffer[kBufferSize];
  RecordKey key = MakeKey(1, 0);
  ASSERT_EQ(LoadRecordInto(kTag, &key, buffer, sizeof buffer), 1);
  ExpectRecordThenZeros(buffer, kBufferSize, 0xa1);
  key = MakeKey(2, 0);
  ASSERT_EQ(LoadRecordInto(kTag, &key, buffer, sizeof buffer), 1);
  ExpectRecordThenZeros(buffer, 5, 0xa2);
  key = MakeKey(3, 0);
  ASSERT_EQ(LoadRecordInto(kTag, &key, buffer, sizeof buffer), 1);
  ExpectRecordThenZeros(buffer, 0, 0);
}

}  // namespace
