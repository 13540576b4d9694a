// A probe module: a small plug-in with the real module's boundary (the six
// entry points, the host's nine services by ordinal, the two dialog
// templates) whose behaviour is made for proving the Wine test bed, not for
// users. It is never shipped.
//
// Its conventions, which the probe host relies on:
// - FinaleExtensionGetMenuStatus answers how often FinaleExtensionInit ran
//   since the module was loaded (a reloaded module answers 0).
// - FinaleExtensionInvoke with argument 20128 or 20129 opens that dialog;
//   with 9 it asks the host whether page record 1 exists and answers that;
//   with 1 it opens dialog 20128 with a procedure that breaks the rules: it
//   sets check box 108 and radio button 103 to 2, a state they do not have,
//   answers 0 after WM_INITDIALOG, and ends the dialog on any command;
//   with 2 it opens dialog 20128 as with 20128 but hands HostDialogBox 0
//   and 1 as its last two arguments; with 3 it tells the host that pages
//   changed after page 1 with 1 as the second argument.
// - In dialog 20128, "&GO!" asks "Copy?" (yes/no); on yes it puts the
//   controls' values on the clipboard as "pass=P backwards=B blank=N
//   changes=C" and tells so in "Sequence created", or shows "Clipboard error"
//   and stays open. C counts EN_CHANGE notifications of the edit.
// - Dialog 20129 lists three batches, proposes the second, and on "&Copy to
//   Clipboard" tells which entry is selected and how many CBN_SELCHANGE came.
// - FinaleExtensionTerminate writes the number of inits into the registry.
#include <cstdint>

#include "host/host_services.h"
#include "win32.h"

namespace {

constexpr char kProbeKey[] = "Software\\BookletProbe";

int16_t initCount;
int16_t editChanges;
int16_t listChanges;

bool CopyText(const char* text, int size) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, size);
  if (block == nullptr) return false;
  char* bytes = static_cast<char*>(GlobalLock(block));
  for (int i = 0; i < size; ++i) bytes[i] = text[i];
  GlobalUnlock(block);
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  bool taken = EmptyClipboard() && SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(block);
  return taken;
}

void OnGo(HWND dialog) {
  if (MessageBoxA(dialog, "Copy?", "Question", MB_YESNO | MB_ICONQUESTION) != IDYES) return;
  int pass = 0;
  for (int id = 102; id <= 104; ++id) {
    if (HostGetDialogValue(dialog, id, RadioButtonState) != 0) pass = id - 102;
  }
  char text[100];
  int size =
      wsprintfA(text, "pass=%d backwards=%d blank=%d changes=%d", pass,
                HostGetDialogValue(dialog, 108, CheckBoxState) != 0 ? 1 : 0,
                static_cast<int16_t>(HostGetDialogValue(dialog, 106, EditInteger)), editChanges) +
      1;
  if (!CopyText(text, size)) {
    MessageBoxA(dialog, "Could not copy.", "Clipboard error", MB_OK | MB_ICONERROR);
    return;
  }
  MessageBoxA(dialog, text, "Sequence created", MB_OK | MB_ICONINFORMATION);
  HostEndDialog(dialog);
}

int16_t WINAPI MainProc(HWND dialog, UINT message, WPARAM wparam, LPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    editChanges = 0;
    HostSetDialogValue(dialog, 103, RadioButtonState, 1);
    HostSetDialogValue(dialog, 108, CheckBoxState, 1);
    HostSetDialogValue(dialog, 106, EditInteger, -5);
    HostEnableDialogItem(dialog, 107, 0);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  switch (LOWORD(wparam)) {
    case 1:
      OnGo(dialog);
      break;
    case 2:
      HostEndDialog(dialog);
      break;
    case 106:
      if (HIWORD(wparam) == EN_CHANGE) ++editChanges;
      break;
  }
  return 0;
}

int16_t WINAPI BatchProc(HWND dialog, UINT message, WPARAM wparam, LPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    listChanges = 0;
    const char* lines[] = {"Batch 1 - [4,1]", "Batch 2 - [2,3]", "Batch 3 - [x]"};
    for (const char* line : lines) {
      SendDlgItemMessageA(dialog, 152, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(line));
    }
    HostSetDialogValue(dialog, 152, ListSelection, 2);
    return 1;
  }
  if (message != WM_COMMAND) return 0;
  if (LOWORD(wparam) == 152 && HIWORD(wparam) == CBN_SELCHANGE) ++listChanges;
  if (LOWORD(wparam) == 1) {
    char text[100];
    wsprintfA(text, "entry=%d selchanges=%d", HostGetDialogValue(dialog, 152, ListSelection),
              listChanges);
    MessageBoxA(dialog, text, "Batch", MB_OK | MB_ICONINFORMATION);
    HostEndDialog(dialog);
  }
  if (LOWORD(wparam) == 2 || LOWORD(wparam) == 153) HostEndDialog(dialog);
  return 0;
}

int16_t WINAPI RuleBreakingProc(HWND dialog, UINT message, WPARAM, LPARAM, LPARAM) {
  if (message == WM_INITDIALOG) {
    HostSetDialogValue(dialog, 108, CheckBoxState, 2);
    HostSetDialogValue(dialog, 103, RadioButtonState, 2);
    return 0;
  }
  if (message == WM_COMMAND) HostEndDialog(dialog);
  return 0;
}

int16_t PageOneExists() {
  RecordKey key = {1, 0, {}};
  uint32_t size = kPageRecordSize;
  if (HostLoadRecord(kPageRecordTag, &key, nullptr, &size) & 0xffff) return 1;
  // Reached only to keep the remaining record services imported and called.
  char record[kPageRecordSize];
  if (HostLoadNextRecord(kPageRecordTag, &key, record, size) & 0xffff) {
    HostSaveRecord(kPageRecordTag, &key, record, size);
    HostPagesChanged(key.first, 0);
  }
  return 0;
}

}  // namespace

extern "C" {

uint32_t WINAPI FinaleExtensionVersion(uint32_t) { return 0x03800000; }

int16_t WINAPI FinaleExtensionInit(uint32_t, uint32_t) {
  ++initCount;
  return 1;
}

int16_t WINAPI FinaleExtensionEnumerate(uint32_t, uint32_t index, char* item) {
  if (static_cast<int16_t>(index) >= 1) return 0;
  const char name[] = "Probe";
  for (int i = 0; i < 192; ++i) item[i] = i % 64 < 5 ? name[i % 64] : '\0';
  return 1;
}

int16_t WINAPI FinaleExtensionGetMenuStatus(uint32_t) { return initCount; }

int16_t WINAPI FinaleExtensionInvoke(uint32_t argument, uint32_t, uint32_t, uint32_t) {
  if (argument == 9) return PageOneExists();
  if (argument == 1) return static_cast<int16_t>(HostDialogBox(20128, RuleBreakingProc, 1, 1, 0));
  if (argument == 2) return static_cast<int16_t>(HostDialogBox(20128, MainProc, 2, 0, 1));
  if (argument == 3) return static_cast<int16_t>(HostPagesChanged(1, 1));
  HostDialogBox(argument, argument == 20129 ? BatchProc : MainProc, argument, 1, 0);
  return 1;
}

uint32_t WINAPI FinaleExtensionTerminate(uint32_t) {
  HKEY key = nullptr;
  LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, kProbeKey, 0, nullptr, REG_OPTION_NON_VOLATILE,
                                KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  status = RegSetValueExA(key, "Inits", 0, REG_BINARY, reinterpret_cast<const BYTE*>(&initCount),
                          sizeof initCount);
  RegCloseKey(key);
  return status;
}

#ifdef PROBE_FAULTS
int32_t WINAPI HostByName(uint32_t);
int32_t WINAPI HostUnknown(uint32_t);

// Faults that the module check must find: a name exported beside the six
// that pulls in the run-time's division helper, imports from the host by
// name and by an unknown ordinal, a call into GDI, and bulk.
__declspec(dllexport) uint64_t ProbeDivide(uint64_t a, uint64_t b) {
  static const volatile uint8_t bulk[70000] = {1};
  return a / b + bulk[a % sizeof bulk] + HostByName(0) + HostUnknown(0) +
         reinterpret_cast<uintptr_t>(GetStockObject(0));
}
#endif

}  // extern "C"
