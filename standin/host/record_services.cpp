// The host's record services and its pages-changed notice, on the stand-in
// host's document in memory. Both stand-in hosts serve them from here.
#include <algorithm>
#include <cstring>

#include "host/host_services.h"
#include "host_state.h"
#include "service_arguments.h"
#include "standin_document.h"

using standin::HostService;
using standin::LoggedCall;
using standin::RecordId;
using standin::State;

namespace {

// Only the exact key fails; FailLoad has no form for a whole tag.
bool LoadFails(const RecordId& id) { return State().failingLoads.count(id) != 0; }

bool SaveFails(const RecordId& id) {
  // A save fails when its whole tag fails (FailSaves) or its exact key does (FailSave).
  return State().failingSaves.count(id.tag) != 0 || State().failingRecordSaves.count(id) != 0;
}

// Copies as much of a record as the caller's count allows into its buffer.
// Returns the bytes copied.
uint32_t CopyOut(const std::vector<uint8_t>& record, void* buffer, uint32_t byteCount) {
  if (buffer == nullptr) return 0;
  // Copies the smaller of the count and the stored size: a 22-byte record with a count of 10 gives
  // 10 bytes, and with a count of 40 gives 22; a null buffer gets nothing and reports 0.
  uint32_t copied = std::min<uint32_t>(byteCount, static_cast<uint32_t>(record.size()));
  if (copied > 0) memcpy(buffer, record.data(), copied);
  return copied;
}

}  // namespace

extern "C" {

int32_t WINAPI HostLoadRecord(uint32_t tag, RecordKey* key, void* buffer, uint32_t* byteCount) {
  // The call is counted before the key is checked, so a call with a null key is counted but not
  // logged, and returns 0.
  standin::CountHostCall(HostService::kLoadRecord);
  if (key == nullptr) return 0;
  // With no count pointer the count taken is 0, so nothing is copied even when the record exists.
  uint32_t given = byteCount != nullptr ? *byteCount : 0;
  LoggedCall call{HostService::kLoadRecord, tag,   key->first, key->second,
                  buffer != nullptr,        given, 0,          false};
  RecordId id{tag, key->first, key->second};
  auto it = State().records.find(id);
  if (it != State().records.end() && !LoadFails(id)) {
    call.bytesCopied = CopyOut(it->second, buffer, given);
    call.succeeded = true;
    uint32_t stored = static_cast<uint32_t>(it->second.size());
    // The count is only ever raised: with the mode on, a 22-byte record loaded with a count of 10
    // copies 10 bytes and hands back 22; a record no larger than the count leaves it as given.
    if (State().reportStoredSizes && byteCount != nullptr && stored > given) *byteCount = stored;
  }
  standin::LogCall(call);
  return call.succeeded ? 1 : 0;
}

int32_t WINAPI HostSaveRecord(uint32_t tag, RecordKey* key, const void* buffer,
                              uint32_t byteCount) {
  standin::CountHostCall(HostService::kSaveRecord);
  if (key == nullptr) return 0;
  LoggedCall call{HostService::kSaveRecord, tag,       key->first, key->second,
                  buffer != nullptr,        byteCount, 0,          false};
  // A null buffer is accepted only with a count of 0, which stores an empty record.
  bool readable = buffer != nullptr || byteCount == 0;
  RecordId id{tag, key->first, key->second};
  if (readable && !SaveFails(id)) {
    const uint8_t* bytes = static_cast<const uint8_t*>(buffer);
    // Replaces any record already under this id.
    State().records[id] =
        bytes != nullptr ? std::vector<uint8_t>(bytes, bytes + byteCount) : std::vector<uint8_t>();
    call.bytesCopied = byteCount;
    call.succeeded = true;
  }
  standin::LogCall(call);
  return call.succeeded ? 1 : 0;
}

int32_t WINAPI HostLoadNextRecord(uint32_t tag, RecordKey* key, void* buffer, uint32_t byteCount) {
  standin::CountHostCall(HostService::kLoadNextRecord);
  if (key == nullptr) return 0;
  LoggedCall call{HostService::kLoadNextRecord,
                  tag,
                  key->first,
                  key->second,
                  buffer != nullptr,
                  byteCount,
                  0,
                  false};
  // upper_bound finds the first record strictly after the given key, so a walk from {0, 0} does
  // not return a record under {0, 0} itself; the tag check ends the walk at the last record of
  // this tag.
  auto it = State().records.upper_bound(RecordId{tag, key->first, key->second});
  if (it != State().records.end() && it->first.tag == tag && !LoadFails(it->first)) {
    call.bytesCopied = CopyOut(it->second, buffer, byteCount);
    call.succeeded = true;
    // The key moves on only on success, so at the end of a tag, or on a failing load, the caller's
    // key stays where it was and the walk cannot step past that record.
    key->first = it->first.first;
    key->second = it->first.second;
  }
  standin::LogCall(call);
  return call.succeeded ? 1 : 0;
}

int32_t WINAPI HostPagesChanged(uint32_t page, uint32_t second) {
  standin::CountHostCall(HostService::kPagesChanged);
  // The breach text is empty when the second argument is 0, which NoteBreach ignores; the call is
  // served either way.
  standin::NoteBreach(standin::PagesChangedBreach(page, second));
  // Only the low 16 bits are kept: a page of 0x10005 is stored and logged as 5.
  int16_t low = static_cast<int16_t>(page & 0xffff);
  State().pagesChanged = low;
  standin::LogCall(LoggedCall{HostService::kPagesChanged, 0, low, 0, false, 0, 0, true});
  // This service reports success every time, whatever its arguments.
  return 1;
}

}  // extern "C"
