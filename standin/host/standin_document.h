// The open document of the stand-in host, and control of the host's
// services, for tests, benchmarks and the scenario runner.
//
// The plug-in only sees the nine services declared in host/host_services.h.
// The records of the document are in the host's format (host_records.h).
// What is here builds the document those services work on, in the words of
// a scenario file ("pages 10", "blank 10", "text 3 0 hidden", ...), picks
// how the services misbehave (a save that fails, a load that fails, a host
// that raises the byte count), and lets a caller look at the document, at
// the calls the plug-in made and at the host's rules it broke, without going
// through the services.
//
// Records are kept by (tag, first key, second key) with their bytes. Keys
// are ordered as signed numbers, first key before second, and
// HostLoadNextRecord walks them in that order.
#pragma once

#include <compare>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "host_records.h"

namespace standin {

// ---------------------------------------------------------------------------
// The whole host

// Puts the host back to its state at start: an empty document, no faults,
// byte counts left alone, no pages-changed notice, every call counter at 0,
// and the call log empty and off. A breach of the host's rules stays
// (ClearBreaches).
void ResetHost();

// ---------------------------------------------------------------------------
// The open document, in a scenario's words

// `document`: replaces the open document by an empty one (no records of any
// kind) and forgets any pages-changed notice. Faults, the byte-count mode,
// counters and the call log stay.
void NewDocument();

// `pages N`: the document has exactly pages 1..N. Pages added now hold
// content (pageContent 0, pageFlags 3); pages already there keep their
// records; page records under any other key are removed. N of 0 or less
// removes every page.
void SetPages(int16_t count);

// `blank P`: page P holds no content of its own (pageContent -1). Returns
// false, changing nothing, when there is no page P.
bool SetBlank(int16_t page);

// `text START END [hidden]`: adds a page-attached text range after every
// range of its kind already there; `hidden` sets its flag bit 0x80.
void AddText(int16_t start, int16_t end, bool hidden = false);

// `graphic START END`: adds a page-attached graphics range after every range
// of its kind already there.
void AddGraphic(int16_t start, int16_t end);

// `counted-a N` / `counted-b N`: exactly N records of the first / second
// counted kind, under keys {1, 0} .. {N, 0}; none for N of 0 or less.
void SetCountedA(int16_t count);
void SetCountedB(int16_t count);

// `item [flagged]`: adds an entry to item list 0 under the index after the
// highest one there, referring to a new item record with an id no item has
// yet; `flagged` sets the item's flag bit 4.
void AddItem(bool flagged = false);

// `marker V`: the marker record holds markerValue V, replacing any earlier
// one.
void SetMarker(int16_t value);

// Records the builder makes carry a pattern in the bytes it does not name
// (different for each page, range, item ...), so that a copy can be told
// from its source and a byte lost on the way shows.

// ---------------------------------------------------------------------------
// Faults and the byte count

// From now on saving any record of `tag` fails: HostSaveRecord returns 0 and
// stores nothing. `fault save-page` is FailSaves(PageRecord::kTag).
void FailSaves(uint32_t tag);

// From now on saving the record of `tag` under {first, second} fails, as
// FailSaves makes every save of a kind fail; records under other keys are
// saved as usual.
void FailSave(uint32_t tag, int16_t first, int16_t second);

// From now on loading the record of `tag` under {first, second} fails:
// HostLoadRecord of that key returns 0, and HostLoadNextRecord returns 0
// when that record would be the next one. The caller's buffer, count and
// key are left alone.
void FailLoad(uint32_t tag, int16_t first, int16_t second);

// `fault none`: every save and load works again.
void ClearFaults();

// While on, HostLoadRecord plays a host that raises the byte count: when a
// record's stored size is larger than the count the caller gave, the count
// comes back as the stored size. Whatever the mode, the host never writes
// more bytes into the caller's buffer than the count it was given says.
void ReportStoredSizes(bool on);

// ---------------------------------------------------------------------------
// Looking at the document (`expect ...`)

// `expect pages N`: the number of pages 1, 2, ... present without a gap.
int16_t PageCount();

enum class PageState {
  kMissing,  // no page record under {page, 0}
  kBlank,    // pageContent -1
  kContent,  // any other pageContent
};
// `expect page P blank` / `expect page P content`.
PageState PageStateOf(int16_t page);

// `expect page P flags F`: page P's pageFlags; nothing when there is no
// page P.
std::optional<int16_t> PageFlags(int16_t page);

struct Range {
  int16_t start;
  int16_t end;
};
// `expect text K START END` / `expect graphic K START END`: the K-th range
// record of its kind (counted from 1) in the order a walk visits them;
// nothing when there are fewer than K.
std::optional<Range> TextRange(int k);
std::optional<Range> GraphicRange(int k);

// `expect pages-changed P` / `expect pages-changed none`: the page of the
// last HostPagesChanged call (its low 16 bits), nothing when it was not
// called since the document was made.
std::optional<int16_t> PagesChanged();

// ---------------------------------------------------------------------------
// Records byte for byte

struct RecordId {
  uint32_t tag;
  int16_t first;
  int16_t second;
  auto operator<=>(const RecordId&) const = default;
};
using Records = std::map<RecordId, std::vector<uint8_t>>;

// Stores a record as it is, replacing any under the same id.
void PutRecord(const RecordId& id, const std::vector<uint8_t>& bytes);
// Returns the record's bytes, nothing when there is no such record.
std::optional<std::vector<uint8_t>> GetRecord(const RecordId& id);
// Removes the record, if there is one.
void RemoveRecord(const RecordId& id);
// Returns every record of the document, in key order.
Records AllRecords();

// ---------------------------------------------------------------------------
// Calls of the host's services

// The nine services. The dialog services count their own calls with
// CountHostCall.
enum class HostService {
  kLoadRecord,
  kSaveRecord,
  kLoadNextRecord,
  kDialogBox,
  kEndDialog,
  kEnableDialogItem,
  kPagesChanged,
  kGetDialogValue,
  kSetDialogValue,
};
constexpr int kHostServiceCount = 9;

// Returns the service's name, for instance "HostLoadRecord".
const char* HostServiceName(HostService service);

// Counts one call of a service; each service calls this on entry.
void CountHostCall(HostService service);
// Returns the calls of one service, or of all nine, since the last reset.
int HostCalls(HostService service);
int TotalHostCalls();
// Sets every counter to 0.
void ResetHostCalls();

// One call of a record service or of HostPagesChanged, as the host saw it.
struct LoggedCall {
  HostService service;
  uint32_t tag;   // 0 for HostPagesChanged
  int16_t first;  // the key given (HostPagesChanged: the page)
  int16_t second;
  bool buffer;           // a buffer was given
  uint32_t byteCount;    // the byte count given
  uint32_t bytesCopied;  // bytes written into the caller's buffer, or taken from it
  bool succeeded;
};

// Starts (true) or stops logging the calls of the record services and of
// HostPagesChanged. The log is kept until ClearCallLog or ResetHost.
void LogCalls(bool on);
const std::vector<LoggedCall>& CallLog();
void ClearCallLog();

// ---------------------------------------------------------------------------
// Breaches of the host's rules

// A plug-in that calls a service with arguments the host does not take
// (service_arguments.h), or that a host finds breaking another of its rules,
// is served all the same and the breach is noted here: what was wrong, in
// words. The first breach noted is kept until ClearBreaches; ResetHost and
// NewDocument leave it, so that a run of several scenarios, or a test,
// finds it at its end. An empty `what` notes nothing.
void NoteBreach(const std::string& what);
// Returns the first breach noted since ClearBreaches, empty when none.
const std::string& FirstBreach();
void ClearBreaches();

}  // namespace standin
