// `clipboard busy` under Wine: while another program holds the clipboard
// open, the plug-in module's clipboard calls fail as they do on Windows.
#include <windows.h>

#include <cstring>

#include "host_internal.h"
#include "wine_host.h"

namespace winehost {
namespace {

bool clipboardBusy = false;
HMODULE patchedModule = nullptr;

// How Windows answers a program while another one holds the clipboard open.
// Wine does not: it lets a second OpenClipboard(NULL) succeed while another
// process holds the clipboard, and SetClipboardData with it. So `clipboard
// busy` is played here, by pointing the module's clipboard imports at these.
BOOL WINAPI RefuseOpenClipboard(HWND) {
  SetLastError(ERROR_ACCESS_DENIED);
  return FALSE;
}
BOOL WINAPI RefuseEmptyClipboard() {
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return FALSE;
}
HANDLE WINAPI RefuseSetClipboardData(UINT, HANDLE) {
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return nullptr;
}
BOOL WINAPI RefuseCloseClipboard() {
  SetLastError(ERROR_CLIPBOARD_NOT_OPEN);
  return FALSE;
}

struct ClipboardCall {
  const char* name;
  void* refusal;
};
const ClipboardCall kClipboardCalls[] = {
    {"OpenClipboard", reinterpret_cast<void*>(RefuseOpenClipboard)},
    {"EmptyClipboard", reinterpret_cast<void*>(RefuseEmptyClipboard)},
    {"SetClipboardData", reinterpret_cast<void*>(RefuseSetClipboardData)},
    {"CloseClipboard", reinterpret_cast<void*>(RefuseCloseClipboard)},
};

// Points the module's import of `dll`!`name` at `target`. Returns false when
// the module does not import it.
bool RedirectImport(HMODULE module, const char* dll, const char* name, void* target) {
  auto* base = reinterpret_cast<BYTE*>(module);
  auto* dos = reinterpret_cast<IMAGE_DOS_HEADER*>(base);
  auto* nt = reinterpret_cast<IMAGE_NT_HEADERS*>(base + dos->e_lfanew);
  const IMAGE_DATA_DIRECTORY& imports =
      nt->OptionalHeader.DataDirectory[IMAGE_DIRECTORY_ENTRY_IMPORT];
  if (imports.VirtualAddress == 0) return false;
  for (auto* entry = reinterpret_cast<IMAGE_IMPORT_DESCRIPTOR*>(base + imports.VirtualAddress);
       entry->Name != 0; ++entry) {
    if (lstrcmpiA(reinterpret_cast<const char*>(base + entry->Name), dll) != 0) continue;
    auto* names = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->OriginalFirstThunk);
    auto* slots = reinterpret_cast<IMAGE_THUNK_DATA*>(base + entry->FirstThunk);
    for (; names->u1.AddressOfData != 0; ++names, ++slots) {
      if (IMAGE_SNAP_BY_ORDINAL(names->u1.Ordinal)) continue;
      auto* byName = reinterpret_cast<IMAGE_IMPORT_BY_NAME*>(base + names->u1.AddressOfData);
      if (strcmp(reinterpret_cast<const char*>(byName->Name), name) != 0) continue;
      DWORD protection = 0;
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, PAGE_READWRITE, &protection);
      slots->u1.Function = reinterpret_cast<DWORD_PTR>(target);
      VirtualProtect(&slots->u1.Function, sizeof slots->u1.Function, protection, &protection);
      return true;
    }
  }
  return false;
}

void ApplyClipboardState() {
  if (patchedModule == nullptr) return;
  HMODULE user32 = GetModuleHandleA("user32.dll");
  for (const ClipboardCall& call : kClipboardCalls) {
    void* target =
        clipboardBusy ? call.refusal : reinterpret_cast<void*>(GetProcAddress(user32, call.name));
    RedirectImport(patchedModule, "user32.dll", call.name, target);
  }
}

}  // namespace

void SetClipboardBusy(bool busy) {
  clipboardBusy = busy;
  ApplyClipboardState();
}

namespace internal {

void ClipboardImportsFollow(HMODULE module) {
  patchedModule = module;
  ApplyClipboardState();
}

}  // namespace internal
}  // namespace winehost
