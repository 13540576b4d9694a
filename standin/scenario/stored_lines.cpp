// The lines about the stored value: how a scenario writes it before the
// calls, and what it expects of it after. Fields are found where
// stored_record.h puts them, and read and written with the host's 16-bit
// field helpers.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "handlers.h"
#include "host_records.h"
#include "scenario_host.h"
#include "stored_record.h"

namespace standin {

namespace {

// A 16-bit field of a stored value; nothing when the value is too short to
// hold it.
std::optional<int16_t> StoredField(const std::vector<uint8_t>& bytes, size_t offset) {
  if (offset + sizeof(int16_t) > bytes.size()) return std::nullopt;
  return RecordField(bytes, static_cast<int>(offset));
}

// Sets a 16-bit field, lengthening the value with zeros to hold it.
void SetStoredField(std::vector<uint8_t>& bytes, size_t offset, int64_t value) {
  SetRecordField(bytes, static_cast<int>(offset), static_cast<int16_t>(value));
}

// A field as "got ..." reports it, in a stored value of `size` bytes.
std::string Got(const std::optional<int16_t>& field, size_t size) {
  return field ? std::to_string(*field) : "no such field in " + std::to_string(size) + " bytes";
}

// The stored value to change one part of: a zero one when there is none.
std::vector<uint8_t> StoredOrZero(ScenarioHost& host) {
  std::vector<uint8_t> bytes;
  if (!host.ReadStoredValue(&bytes)) bytes.assign(sizeof(StoredRecord), 0);
  return bytes;
}

// The stored value that an expectation reads; nothing, with the failure
// noted, when there is none.
std::optional<std::vector<uint8_t>> StoredFor(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes;
  if (context.host.ReadStoredValue(&bytes)) return bytes;
  context.outcome.Expected(s, "no stored value");
  return std::nullopt;
}

}  // namespace

void StoredNoneLine(LineContext& context, const Statement&) { context.host.DeleteStoredValue(); }

void StoredBytesLine(LineContext& context, const Statement& s) {
  context.host.WriteStoredValue(s.arguments.bytes);
}

void StoredFingerprintLine(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes = StoredOrZero(context.host);
  for (size_t i = 0; i < kStoredFingerprintValues; ++i) {
    SetStoredField(bytes, StoredFingerprintOffset(i), s.arguments.numbers[i]);
  }
  context.host.WriteStoredValue(bytes);
}

void StoredBatchLine(LineContext& context, const Statement& s) {
  const std::string& text = s.arguments.strings[0];
  if (text.size() > kStoredBatchSlot) {
    context.outcome.Fail(s.line, "expected a batch of at most " + std::to_string(kStoredBatchSlot) +
                                     " characters, got " + std::to_string(text.size()));
    return;
  }
  std::vector<uint8_t> bytes = StoredOrZero(context.host);
  size_t slot = StoredBatchOffset(s.arguments.numbers[0]);
  if (bytes.size() < slot + kStoredBatchSlot) bytes.resize(slot + kStoredBatchSlot, 0);
  std::fill_n(bytes.begin() + static_cast<ptrdiff_t>(slot), kStoredBatchSlot, 0);
  std::copy(text.begin(), text.end(), bytes.begin() + static_cast<ptrdiff_t>(slot));
  context.host.WriteStoredValue(bytes);
}

void StoredFieldLine(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes = StoredOrZero(context.host);
  SetStoredField(bytes, StoredFieldOffset(s.arguments.choices[0]), s.arguments.numbers[0]);
  context.host.WriteStoredValue(bytes);
}

void ExpectStoredNoneLine(LineContext& context, const Statement& s) {
  std::vector<uint8_t> bytes;
  if (context.host.ReadStoredValue(&bytes)) {
    context.outcome.Expected(s, std::to_string(bytes.size()) + " bytes");
  }
}

void ExpectStoredSizeLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (bytes && bytes->size() != static_cast<size_t>(s.arguments.numbers[0])) {
    context.outcome.Expected(s, std::to_string(bytes->size()));
  }
}

void ExpectStoredFingerprintLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (!bytes) return;
  std::string got;
  bool same = true;
  for (size_t i = 0; i < kStoredFingerprintValues; ++i) {
    std::optional<int16_t> value = StoredField(*bytes, StoredFingerprintOffset(i));
    got += (i ? " " : "") + Got(value, bytes->size());
    same = same && value == s.arguments.numbers[i];
  }
  if (!same) context.outcome.Expected(s, got);
}

void ExpectStoredBatchLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (!bytes) return;
  size_t slot = StoredBatchOffset(s.arguments.numbers[0]);
  if (bytes->size() < slot + kStoredBatchSlot) {
    return context.outcome.Expected(s,
                                    "no such batch in " + std::to_string(bytes->size()) + " bytes");
  }
  const char* text = reinterpret_cast<const char*>(bytes->data() + slot);
  std::string got(text, strnlen(text, kStoredBatchSlot));
  if (got != s.arguments.strings[0]) context.outcome.Expected(s, Quote(got));
}

void ExpectStoredFieldLine(LineContext& context, const Statement& s) {
  std::optional<std::vector<uint8_t>> bytes = StoredFor(context, s);
  if (!bytes) return;
  std::optional<int16_t> value = StoredField(*bytes, StoredFieldOffset(s.arguments.choices[0]));
  if (value != s.arguments.numbers[0]) context.outcome.Expected(s, Got(value, bytes->size()));
}

}  // namespace standin
