// Reading host records through the record services: the byte count each
// load is given, and the 16-bit fields inside a record's bytes.
#pragma once

#include <cstdint>
#include <cstring>

#include "host/host_services.h"

// Returns true when a host service's result means success: its low 16 bits
// are not zero.
inline bool HostTruth(int32_t result) { return static_cast<int16_t>(result) != 0; }

// Returns the little-endian signed 16-bit field at `offset` of a record.
inline int16_t ReadField(const uint8_t* record, int offset) {
  int16_t value;
  memcpy(&value, record + offset, sizeof value);
  return value;
}

// Writes a little-endian signed 16-bit field at `offset` of a record.
inline void WriteField(uint8_t* record, int offset, int16_t value) {
  memcpy(record + offset, &value, sizeof value);
}

// Loads the record of `tag` under `key` into `buffer`, which holds `size`
// bytes. Returns true when the record exists. The buffer is cleared first, so
// a record shorter than the buffer leaves zeros, never stale bytes, behind.
inline bool LoadRecordInto(uint32_t tag, RecordKey* key, uint8_t* buffer, uint32_t size) {
  memset(buffer, 0, size);
  // A fresh count for every load: a host that raised the last one must not
  // be invited to write past this buffer.
  uint32_t byteCount = size;
  return HostTruth(HostLoadRecord(tag, key, buffer, &byteCount));
}

// Loads the record of `tag` that follows `key` into `buffer`, which holds
// `size` bytes, and moves `key` onto it. Returns true when one follows.
inline bool LoadNextRecordInto(uint32_t tag, RecordKey* key, uint8_t* buffer, uint32_t size) {
  memset(buffer, 0, size);
  return HostTruth(HostLoadNextRecord(tag, key, buffer, size));
}

// Returns the key {first, second}; its four other bytes are zero.
inline RecordKey MakeKey(int16_t first, int16_t second) {
  RecordKey key{};
  key.first = first;
  key.second = second;
  return key;
}
