// The host's services: everything the plug-in asks of the host goes through
// these nine calls, which the host exports by ordinal. Arguments are 32-bit
// on the host's side and each service removes its own (stdcall); a truth is
// read from the low 16 bits of the result, nonzero meaning success.
#pragma once

#include <cstdint>

#include "win32.h"

// The key of a host record: two numbers and four bytes that the plug-in
// neither sets nor reads.
struct RecordKey {
  int16_t first;
  int16_t second;
  uint8_t reserved[4];
};
static_assert(sizeof(RecordKey) == 8);

// How a dialog value is read or set.
enum DialogValueKind : uint32_t {
  ListSelection = 0,     // drop-down list: the selected entry, counted from 1
  CheckBoxState = 1,     // check box: nonzero when ticked
  RadioButtonState = 2,  // radio button: nonzero when selected
  EditInteger = 3,       // edit field: its number (the low 16 bits are used)
};

// The fixed arguments the host takes with two of its services: the last two
// of HostDialogBox and the second of HostPagesChanged. What it does with
// them is its own business; it takes no other values.
constexpr uint32_t kDialogBoxFourthArgument = 1;
constexpr uint32_t kDialogBoxFifthArgument = 0;
constexpr uint32_t kPagesChangedSecondArgument = 0;

// A dialog procedure that the host calls while a dialog of the plug-in runs:
// the dialog window, the message, its two parameters and one argument that
// is not read. Returns 1 after WM_INITDIALOG, otherwise 0. It is not a Win32
// DLGPROC: the host wraps it in one.
typedef int16_t(WINAPI* HostDialogProc)(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                                        LPARAM unused);

extern "C" {

// 9: loads the record of that tag and key into the buffer, which holds as
// many bytes as *byteCount says (null buffer: only asks whether it exists).
// Truth: the record exists. The host may change *byteCount.
int32_t WINAPI HostLoadRecord(uint32_t tag, RecordKey* key, void* buffer, uint32_t* byteCount);
// 10: stores the buffer's bytes as the record of that tag and key, adding it
// if new. Truth.
int32_t WINAPI HostSaveRecord(uint32_t tag, RecordKey* key, const void* buffer, uint32_t byteCount);
// 14: loads the record of that tag whose key follows the given one and
// writes its key back. Truth; 0 when none follows.
int32_t WINAPI HostLoadNextRecord(uint32_t tag, RecordKey* key, void* buffer, uint32_t byteCount);
// 15: runs the plug-in's dialog template `templateId` modally with `proc`;
// returns after HostEndDialog. The host's invocation argument is passed on;
// `fourth` and `fifth` are kDialogBoxFourthArgument and
// kDialogBoxFifthArgument.
int32_t WINAPI HostDialogBox(uint32_t templateId, HostDialogProc proc, uint32_t invocation,
                             uint32_t fourth, uint32_t fifth);
// 16: ends the dialog.
int32_t WINAPI HostEndDialog(HWND dialog);
// 35: disables a control (enable 0).
int32_t WINAPI HostEnableDialogItem(HWND dialog, uint32_t controlId, uint32_t enable);
// 41: tells the host that pages changed after `page` (a page was appended);
// `second` is kPagesChangedSecondArgument.
int32_t WINAPI HostPagesChanged(uint32_t page, uint32_t second);
// 57: reads a control's value.
int32_t WINAPI HostGetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind);
// 58: sets a control's value.
int32_t WINAPI HostSetDialogValue(HWND dialog, uint32_t controlId, uint32_t kind, int32_t value);

}  // extern "C"

// Record kinds: tag, size, and the fields the plug-in reads or writes (byte
// offsets, little-endian signed 16-bit values unless said otherwise).
constexpr uint32_t kPageRecordTag = 0x534F5053;  // "SPOS", key {page, 0}
constexpr uint32_t kPageRecordSize = 22;
constexpr int kPageContentOffset = 8;  // -1: no content of its own
constexpr int kPageFlagsOffset = 10;
constexpr int16_t kNoPageContent = -1;
constexpr int16_t kPageFlagClearedOnAppend = 1;  // in pageFlags: cleared on an appended page

constexpr uint32_t kCountedRecordATag = 0x534F4D53;  // "SMOS", keys {1, 0}, {2, 0}, ...
constexpr uint32_t kCountedRecordASize = 12;
constexpr uint32_t kCountedRecordBTag = 0x534F5353;  // "SSOS", keys {1, 0}, {2, 0}, ...
constexpr uint32_t kCountedRecordBSize = 20;

constexpr uint32_t kItemRecordTag = 0x534F4953;  // "SIOS", key {item id, 0}
constexpr uint32_t kItemRecordSize = 36;
constexpr int kItemFlagsOffset = 22;
constexpr int16_t kItemFlaggedBit = 4;

constexpr uint32_t kItemListEntryTag = 0x6F744955;  // "UIto", keys {list, 0}, {list, 1}, ...
constexpr uint32_t kItemListEntrySize = 12;
constexpr int kItemIdOffset = 0;

constexpr uint32_t kMarkerRecordTag = 0x6F743233;  // "32to", key {-2, 0}
constexpr uint32_t kMarkerRecordSize = 12;
constexpr int kMarkerValueOffset = 8;
constexpr int16_t kMarkerKey = -2;
constexpr int16_t kMarkerPresent = -8;

constexpr uint32_t kPageTextRecordTag = 0x4F027054;  // walked
constexpr uint32_t kPageTextRecordSize = 24;
constexpr int kPageTextStartOffset = 6;
constexpr int kPageTextEndOffset = 8;    // 0: through the last page
constexpr int kPageTextFlagOffset = 10;  // a byte; 0x80 set: left out
constexpr uint8_t kPageTextHiddenBit = 0x80;

constexpr uint32_t kPageGraphicRecordTag = 0x4F037067;  // walked
constexpr uint32_t kPageGraphicRecordSize = 36;
constexpr int kPageGraphicStartOffset = 18;
constexpr int kPageGraphicEndOffset = 20;  // 0: through the last page
