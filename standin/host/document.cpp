// The open document of the stand-in host: the builder that speaks a
// scenario's words, the views that check its expectations, faults, the call
// counters and the breaches of the host's rules.
#include <iterator>
#include <string>

#include "host_records.h"
#include "host_state.h"
#include "standin_document.h"

namespace standin {

// The one host state that the builder, the views and the record services share; it is made on the
// first call and lives for the rest of the program, so ResetHost assigns a fresh value to it
// rather than making a new one.
HostState& State() {
  static HostState state;
  return state;
}

namespace {

// Indexed by the HostService value, so the names must stay in the enum's order; HostServiceName
// reads it only for indexes 0 to kHostServiceCount - 1.
constexpr const char* kServiceNames[kHostServiceCount] = {
    "HostLoadRecord",   "HostSaveRecord",     "HostLoadNextRecord",
    "HostDialogBox",    "HostEndDialog",      "HostEnableDialogItem",
    "HostPagesChanged", "HostGetDialogValue", "HostSetDialogValue",
};

// Seeds that keep the patterns of different kinds apart.
constexpr int kPageSeed = 0;
// Each kind adds a record's key or page number to its seed, so text 1 is patterned with 0x41 and
// graphic 1 with 0x81.
constexpr int kTextSeed = 0x40;
constexpr int kGraphicSeed = 0x80;
constexpr int kCountedASeed = 0x20;
constexpr int kCountedBSeed = 0x60;
constexpr int kItemSeed = 0xa0;
constexpr int kEntrySeed = 0xc0;
constexpr int kMarkerSeed = 0xe0;

// A record of `size` bytes filled with a pattern that differs by `seed`.
std::vector<uint8_t> Patterned(uint32_t size, int seed) {
  std::vector<uint8_t> bytes(size);
  // Each byte is seed * 7 + i * 13 + 1 cut to its low 8 bits: for seed 1, bytes 0, 1 and 2 are 8,
  // 21 and 34, and because 13 is odd and below 256, neighbouring bytes always differ.
  for (uint32_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(seed * 7 + i * 13 + 1);
  return bytes;
}

// The records of one tag, as a range of the ordered map.
auto TagBegin(Records& records, uint32_t tag) {
  // RecordId compares tag, then first, then second, so the lowest and highest possible keys bound
  // every record of one tag; begin and end are equal when the tag has none.
  return records.lower_bound(RecordId{tag, INT16_MIN, INT16_MIN});
}
auto TagEnd(Records& records, uint32_t tag) {
  return records.upper_bound(RecordId{tag, INT16_MAX, INT16_MAX});
}

void RemoveTag(uint32_t tag) {
  Records& records = State().records;
  // Removes every record of the tag under any key, negative keys included.
  records.erase(TagBegin(records, tag), TagEnd(records, tag));
}

// The first key after every record of `tag` ({1, 0} for the first one), so
// that a walk visits records in the order they were added.
int16_t NextFirstKey(uint32_t tag) {
  Records& records = State().records;
  auto end = TagEnd(records, tag);
  // A tag with no records starts at key 1.
  if (end == TagBegin(records, tag)) return 1;
  // The highest first key decides: texts under {1, 0} and {2, 0} give 3, while a tag whose records
  // all sit under keys below 1 gives 1.
  int16_t last = std::prev(end)->first.first;
  return last < 1 ? 1 : static_cast<int16_t>(last + 1);
}

// A range record that spans start..end.
std::vector<uint8_t> RangeRecord(uint32_t size, int startOffset, int endOffset, int seed,
                                 int16_t start, int16_t end) {
  std::vector<uint8_t> bytes = Patterned(size, seed);
  // The two fields overwrite four of the pattern's bytes; SetRecordField grows the record if an
  // offset lies past its size.
  SetRecordField(bytes, startOffset, start);
  SetRecordField(bytes, endOffset, end);
  return bytes;
}

void SetCounted(uint32_t tag, uint32_t size, int seed, int16_t count) {
  // Clearing first makes the count exact: counted-a 5 then counted-a 2 leaves only {1, 0} and {2,
  // 0}, and records under any other key of the tag go too; a count of 0 or less adds nothing.
  RemoveTag(tag);
  for (int key = 1; key <= count; ++key) {
    State().records[RecordId{tag, static_cast<int16_t>(key), 0}] = Patterned(size, seed + key);
  }
}

std::optional<Range> NthRange(uint32_t tag, int startOffset, int endOffset, int k) {
  // K counts from 1, so zero or below finds nothing.
  if (k < 1) return std::nullopt;
  Records& records = State().records;
  auto it = TagBegin(records, tag);
  auto end = TagEnd(records, tag);
  // A walk starts at key {0, 0}: records under lower keys are never visited.
  while (it != end && it->first < RecordId{tag, 0, 0}) ++it;
  // i numbers the records the walk visits: with texts under {-1, 0}, {1, 0} and {2, 0}, a k of 1
  // finds {1, 0}.
  for (int i = 1; it != end; ++it, ++i) {
    if (i == k) {
      return Range{RecordField(it->second, startOffset), RecordField(it->second, endOffset)};
    }
  }
  return std::nullopt;
}

}  // namespace

void LogCall(const LoggedCall& call) {
  // Calls made while logging is off are dropped, not kept for later.
  if (State().logging) State().log.push_back(call);
}

// --- The whole host ---------------------------------------------------------

void ResetHost() { State() = HostState{}; }

// --- The open document ------------------------------------------------------

void NewDocument() {
  // Only the records and the pages-changed notice go; faults, the byte-count mode, counters and
  // the log stay.
  State().records.clear();
  State().pagesChanged.reset();
}

void SetPages(int16_t count) {
  Records& records = State().records;
  // Only keys {1..count, 0} survive: pages 5 after pages 3 keeps pages 1 to 3 as they are and adds
  // 4 and 5, and pages 2 after that removes 3 to 5; erase hands back the next iterator and TagEnd
  // is looked up again on each turn.
  for (auto it = TagBegin(records, PageRecord::kTag); it != TagEnd(records, PageRecord::kTag);) {
    const RecordId& id = it->first;
    bool kept = id.second == 0 && id.first >= 1 && id.first <= count;
    it = kept ? std::next(it) : records.erase(it);
  }
  for (int page = 1; page <= count; ++page) {
    RecordId id{PageRecord::kTag, static_cast<int16_t>(page), 0};
    // A page already present keeps its bytes, blank or not.
    if (records.count(id) != 0) continue;
    std::vector<uint8_t> bytes = Patterned(PageRecord::kSize, kPageSeed + page);
    // The two fields are written over the pattern, so every new page starts with content and flags
    // 3.
    SetRecordField(bytes, PageRecord::kContentOffset, 0);
    SetRecordField(bytes, PageRecord::kFlagsOffset, 3);
    records[id] = bytes;
  }
}

bool SetBlank(int16_t page) {
  auto it = State().records.find(RecordId{PageRecord::kTag, page, 0});
  // A missing page is not made here; the caller learns of it from the false result.
  if (it == State().records.end()) return false;
  SetRecordField(it->second, PageRecord::kContentOffset, PageRecord::kNoContent);
  return true;
}

void AddText(int16_t start, int16_t end, bool hidden) {
  // The new text goes under the key after the highest one, so it comes last in a walk.
  int16_t key = NextFirstKey(PageTextRecord::kTag);
  std::vector<uint8_t> bytes = RangeRecord(PageTextRecord::kSize, PageTextRecord::kStartOffset,
                                           PageTextRecord::kEndOffset, kTextSeed + key, start, end);
  // The flag byte's other bits carry the pattern: only bit 0x80 means hidden.
  bytes[PageTextRecord::kFlagOffset] =
      static_cast<uint8_t>((bytes[PageTextRecord::kFlagOffset] & ~PageTextRecord::kHiddenBit) |
                           (hidden ? PageTextRecord::kHiddenBit : 0));
  State().records[RecordId{PageTextRecord::kTag, key, 0}] = bytes;
}

void AddGraphic(int16_t start, int16_t end) {
  int16_t key = NextFirstKey(PageGraphicRecord::kTag);
  std::vector<uint8_t> bytes =
      RangeRecord(PageGraphicRecord::kSize, PageGraphicRecord::kStartOffset,
                  PageGraphicRecord::kEndOffset, kGraphicSeed + key, start, end);
  // A graphic carries no flag byte, so its range fields are all that is set over the pattern.
  State().records[RecordId{PageGraphicRecord::kTag, key, 0}] = bytes;
}

void SetCountedA(int16_t count) {
  SetCounted(CountedRecordA::kTag, CountedRecordA::kSize, kCountedASeed, count);
}

void SetCountedB(int16_t count) {
  SetCounted(CountedRecordB::kTag, CountedRecordB::kSize, kCountedBSeed, count);
}

void AddItem(bool flagged) {
  Records& records = State().records;
  // The item id is the next free first key of the item records, and the list entry below refers to
  // it.
  int16_t id = NextFirstKey(ItemRecord::kTag);
  std::vector<uint8_t> item = Patterned(ItemRecord::kSize, kItemSeed + id);
  // Bit 4 is cleared from the pattern's flags field and set again only when flagged; the other
  // bits keep the pattern.
  int16_t flags =
      static_cast<int16_t>(RecordField(item, ItemRecord::kFlagsOffset) & ~ItemRecord::kFlaggedBit);
  SetRecordField(item, ItemRecord::kFlagsOffset,
                 static_cast<int16_t>(flags | (flagged ? ItemRecord::kFlaggedBit : 0)));
  records[RecordId{ItemRecord::kTag, id, 0}] = item;

  // The entry goes after the highest index of list 0.
  int16_t index = 0;
  for (auto it = TagBegin(records, ItemListEntry::kTag); it != TagEnd(records, ItemListEntry::kTag);
       ++it) {
    // Only list 0 counts: with entries at indexes 0 and 2 the new one goes at 3, and entries of
    // other lists are left out.
    if (it->first.first == 0 && it->first.second >= index) {
      index = static_cast<int16_t>(it->first.second + 1);
    }
  }
  // The entry's pattern varies with its index; only its item-id field is written over it.
  std::vector<uint8_t> entry = Patterned(ItemListEntry::kSize, kEntrySeed + index);
  SetRecordField(entry, ItemListEntry::kItemIdOffset, id);
  records[RecordId{ItemListEntry::kTag, 0, index}] = entry;
}

void SetMarker(int16_t value) {
  // The marker has one fixed key, so this replaces any earlier marker record whole.
  std::vector<uint8_t> marker = Patterned(MarkerRecord::kSize, kMarkerSeed);
  SetRecordField(marker, MarkerRecord::kValueOffset, value);
  State().records[RecordId{MarkerRecord::kTag, MarkerRecord::kKey, 0}] = marker;
}

// --- Faults and the byte count ---------------------------------------------

void FailSaves(uint32_t tag) { State().failingSaves.insert(tag); }

void FailSave(uint32_t tag, int16_t first, int16_t second) {
  // Only this exact key fails; FailSaves covers every key of a tag.
  State().failingRecordSaves.insert(RecordId{tag, first, second});
}

void FailLoad(uint32_t tag, int16_t first, int16_t second) {
  State().failingLoads.insert(RecordId{tag, first, second});
}

void ClearFaults() {
  // All three fault sets are cleared; the byte-count mode stays as it was.
  State().failingSaves.clear();
  State().failingRecordSaves.clear();
  State().failingLoads.clear();
}

void ReportStoredSizes(bool on) { State().reportStoredSizes = on; }

// --- Looking at the document -----------------------------------------------

int16_t PageCount() {
  int16_t count = 0;
  // Counts up from page 1 until the first missing page, so pages 1, 2 and 4 give 2; the INT16_MAX
  // bound keeps count + 1 inside int16_t.
  while (count < INT16_MAX &&
         State().records.count(RecordId{PageRecord::kTag, static_cast<int16_t>(count + 1), 0})) {
    ++count;
  }
  return count;
}

PageState PageStateOf(int16_t page) {
  auto it = State().records.find(RecordId{PageRecord::kTag, page, 0});
  if (it == State().records.end()) return PageState::kMissing;
  // Only pageContent -1 is blank; 0 or any other value counts as content.
  return RecordField(it->second, PageRecord::kContentOffset) == PageRecord::kNoContent
             ? PageState::kBlank
             : PageState::kContent;
}

std::optional<int16_t> PageFlags(int16_t page) {
  auto it = State().records.find(RecordId{PageRecord::kTag, page, 0});
  if (it == State().records.end()) return std::nullopt;
  return RecordField(it->second, PageRecord::kFlagsOffset);
}

std::optional<Range> TextRange(int k) {
  return NthRange(PageTextRecord::kTag, PageTextRecord::kStartOffset, PageTextRecord::kEndOffset,
                  k);
}

std::optional<Range> GraphicRange(int k) {
  return NthRange(PageGraphicRecord::kTag, PageGraphicRecord::kStartOffset,
                  PageGraphicRecord::kEndOffset, k);
}

std::optional<int16_t> PagesChanged() { return State().pagesChanged; }

// --- Records byte for byte --------------------------------------------------

void PutRecord(const RecordId& id, const std::vector<uint8_t>& bytes) {
  State().records[id] = bytes;
}

std::optional<std::vector<uint8_t>> GetRecord(const RecordId& id) {
  auto it = State().records.find(id);
  if (it == State().records.end()) return std::nullopt;
  return it->second;
}

void RemoveRecord(const RecordId& id) { State().records.erase(id); }

Records AllRecords() { return State().records; }

// --- Calls of the host's services -------------------------------------------

const char* HostServiceName(HostService service) {
  int index = static_cast<int>(service);
  // A value outside the enum's range gives "?" rather than reading past the name table.
  return index >= 0 && index < kHostServiceCount ? kServiceNames[index] : "?";
}

void CountHostCall(HostService service) {
  int index = static_cast<int>(service);
  // A value outside the enum's range is not counted.
  if (index >= 0 && index < kHostServiceCount) ++State().calls[index];
}

int HostCalls(HostService service) {
  int index = static_cast<int>(service);
  return index >= 0 && index < kHostServiceCount ? State().calls[index] : 0;
}

int TotalHostCalls() {
  int total = 0;
  // Sums all nine counters, the dialog services' included.
  for (int calls : State().calls) total += calls;
  return total;
}

void ResetHostCalls() { State().calls.fill(0); }

void LogCalls(bool on) { State().logging = on; }

const std::vector<LoggedCall>& CallLog() { return State().log; }

void ClearCallLog() { State().log.clear(); }

// --- Breaches of the host's rules --------------------------------------------

namespace {

// Outside the host's state, which ResetHost puts back: a breach outlives it.
std::string& Breach() {
  static std::string breach;
  return breach;
}

}  // namespace

void NoteBreach(const std::string& what) {
  // Only the first non-empty breach is kept: later ones are dropped until ClearBreaches empties
  // the string, and an empty `what` leaves it unchanged.
  if (Breach().empty()) Breach() = what;
}

const std::string& FirstBreach() { return Breach(); }

void ClearBreaches() { Breach().clear(); }

}  // namespace standin
