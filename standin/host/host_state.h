// The stand-in host's state, shared by the document builder and the
// services. Not for callers outside the stand-in host: they use
// standin_document.h.
#pragma once

#include <array>
#include <optional>
#include <set>
#include <vector>

#include "standin_document.h"

namespace standin {

struct HostState {
  Records records;
  std::optional<int16_t> pagesChanged;
  std::set<uint32_t> failingSaves;
  std::set<RecordId> failingRecordSaves;
  std::set<RecordId> failingLoads;
  bool reportStoredSizes = false;
  std::array<int, kHostServiceCount> calls{};
  bool logging = false;
  std::vector<LoggedCall> log;
};

HostState& State();

// Appends a call to the log while logging is on.
void LogCall(const LoggedCall& call);

}  // namespace standin
