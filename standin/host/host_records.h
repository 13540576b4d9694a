// The host's document format, as the host keeps it: the record kinds a
// plug-in may ask for, each with its tag, its size and the fields in it.
//
// These are the host's facts, stated here and nowhere else in the stand-in
// host. The plug-in states what it expects of the same records in its own
// headers; the two statements meet only in the tests and the scenarios, so
// that a wrong tag, size, offset or key on either side fails there.
//
// Fields are at byte offsets in a record and hold little-endian signed
// 16-bit numbers unless said otherwise.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace standin {

// A record kind's tag: four bytes, the first in the low byte of the 32-bit
// number a record service is given.
constexpr uint32_t FourCharCode(char a, char b, char c, char d) {
  return static_cast<uint32_t>(static_cast<uint8_t>(a)) |
         static_cast<uint32_t>(static_cast<uint8_t>(b)) << 8 |
         static_cast<uint32_t>(static_cast<uint8_t>(c)) << 16 |
         static_cast<uint32_t>(static_cast<uint8_t>(d)) << 24;
}

// A page of the document, under key {page, 0}; pages 1, 2, ... without a gap.
struct PageRecord {
  static constexpr uint32_t kTag = FourCharCode('S', 'P', 'O', 'S');
  static constexpr uint32_t kSize = 22;
  static constexpr int kContentOffset = 8;   // pageContent
  static constexpr int kFlagsOffset = 10;    // pageFlags
  static constexpr int16_t kNoContent = -1;  // pageContent of a page with nothing of its own
  static constexpr int16_t kClearedOnAppendBit = 1;  // pageFlags: clear on a page appended
};

// The two kinds the host counts by keys {1, 0}, {2, 0}, ...
struct CountedRecordA {
  static constexpr uint32_t kTag = FourCharCode('S', 'M', 'O', 'S');
  static constexpr uint32_t kSize = 12;
};
struct CountedRecordB {
  static constexpr uint32_t kTag = FourCharCode('S', 'S', 'O', 'S');
  static constexpr uint32_t kSize = 20;
};

// An item, under key {item id, 0}.
struct ItemRecord {
  static constexpr uint32_t kTag = FourCharCode('S', 'I', 'O', 'S');
  static constexpr uint32_t kSize = 36;
  static constexpr int kFlagsOffset = 22;    // itemFlags
  static constexpr int16_t kFlaggedBit = 4;  // set: the item is flagged
};

// An entry of an item list, under key {list, index}; indexes 0, 1, ...
struct ItemListEntry {
  static constexpr uint32_t kTag = FourCharCode('U', 'I', 't', 'o');
  static constexpr uint32_t kSize = 12;
  static constexpr int kItemIdOffset = 0;  // the item it refers to
};

// The document's marker, one record under key {-2, 0}.
struct MarkerRecord {
  static constexpr uint32_t kTag = FourCharCode('3', '2', 't', 'o');
  static constexpr uint32_t kSize = 12;
  static constexpr int16_t kKey = -2;
  static constexpr int kValueOffset = 8;   // markerValue
  static constexpr int16_t kPresent = -8;  // markerValue of a document that has the marker
};

// A text attached to pages start..end (end 0: through the last page), under
// keys {1, 0}, {2, 0}, ... in the order the texts were made.
struct PageTextRecord {
  static constexpr uint32_t kTag = FourCharCode('T', 'p', '\x02', 'O');
  static constexpr uint32_t kSize = 24;
  static constexpr int kStartOffset = 6;
  static constexpr int kEndOffset = 8;
  static constexpr int kFlagOffset = 10;       // a byte
  static constexpr uint8_t kHiddenBit = 0x80;  // set: the text is left out
};

// A graphic attached to pages start..end (end 0: through the last page),
// under keys {1, 0}, {2, 0}, ... in the order the graphics were made.
struct PageGraphicRecord {
  static constexpr uint32_t kTag = FourCharCode('g', 'p', '\x03', 'O');
  static constexpr uint32_t kSize = 36;
  static constexpr int kStartOffset = 18;
  static constexpr int kEndOffset = 20;
};

// Returns the 16-bit field at `offset` of a record's bytes; 0 when the
// record is too short to hold it.
inline int16_t RecordField(const std::vector<uint8_t>& bytes, int offset) {
  if (offset < 0 || static_cast<size_t>(offset) + 2 > bytes.size()) return 0;
  return static_cast<int16_t>(bytes[offset] | bytes[offset + 1] << 8);
}

// Writes the 16-bit field at `offset` of a record's bytes, first growing the
// record to hold it when it is too short.
inline void SetRecordField(std::vector<uint8_t>& bytes, int offset, int16_t value) {
  if (offset < 0) return;
  if (static_cast<size_t>(offset) + 2 > bytes.size()) bytes.resize(offset + 2);
  bytes[offset] = static_cast<uint8_t>(value & 0xff);
  bytes[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

// The host's record for one item of its plug-in menu, which a plug-in fills
// when the host enumerates its items: three texts, each ended by a NUL within
// its field, and two fields the plug-in leaves at 0.
struct MenuItemRecord {
  char menuText[64];
  char description[64];
  char shortName[64];
  int16_t reserved1;
  int16_t reserved2;
};
static_assert(sizeof(MenuItemRecord) == 196);

}  // namespace standin
