// The machine around the host: the clipboard and the current user's registry
// of the Wine prefix, as the real calls see them.
#include <windows.h>

#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "host_internal.h"
#include "wine_host.h"

namespace winehost {
namespace {

// Another program may hold the clipboard for a moment; a person would try
// again.
bool OpenClipboardPatiently() {
  // Twenty tries ten milliseconds apart, so the clipboard is given up after about 200 ms of
  // sleeping; each try opens it with the host window as the owner.
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (OpenClipboard(internal::HostWindow())) return true;
    Sleep(10);
  }
  return false;
}

}  // namespace

// False both when the clipboard stays held through every retry and when EmptyClipboard fails; the
// clipboard is closed again in the second case.
bool ClearClipboard() {
  if (!OpenClipboardPatiently()) return false;
  bool emptied = EmptyClipboard();
  CloseClipboard();
  return emptied;
}

bool SetClipboardText(const std::string& text) {
  // The extra byte carries the terminating zero that CF_TEXT text ends with, so empty text still
  // gets a one-byte block.
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, text.size() + 1);
  if (block == nullptr) return false;
  memcpy(GlobalLock(block), text.c_str(), text.size() + 1);
  GlobalUnlock(block);
  if (!OpenClipboardPatiently()) {
    GlobalFree(block);
    return false;
  }
  // SetClipboardData is reached only if emptying succeeded; once it is taken the system owns the
  // block, so the block is freed only when it was not taken.
  bool taken = EmptyClipboard() && SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(block);
  return taken;
}

std::optional<std::string> ClipboardText() {
  if (!OpenClipboardPatiently()) return std::nullopt;
  std::optional<std::string> text;
  // A clipboard without CF_TEXT data gives nullopt, the same answer as a clipboard that could not
  // be opened.
  if (HANDLE block = GetClipboardData(CF_TEXT)) {
    if (const char* bytes = static_cast<const char*>(GlobalLock(block))) {
      // The block may be larger than its text, and nothing obliges another
      // program to end it with a zero.
      text = std::string(bytes, strnlen(bytes, GlobalSize(block)));
      GlobalUnlock(block);
    }
  }
  CloseClipboard();
  return text;
}

std::optional<std::vector<uint8_t>> ReadUserValue(const std::string& key, const std::string& name) {
  HKEY handle = nullptr;
  if (RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_QUERY_VALUE, &handle) != ERROR_SUCCESS) {
    return std::nullopt;
  }
  std::optional<std::vector<uint8_t>> value;
  DWORD size = 0;
  // The first query passes no buffer and only learns the size; the second fills a buffer of that
  // size, and fails if the value grew between the two calls.
  if (RegQueryValueExA(handle, name.c_str(), nullptr, nullptr, nullptr, &size) == ERROR_SUCCESS) {
    std::vector<uint8_t> bytes(size);
    if (RegQueryValueExA(handle, name.c_str(), nullptr, nullptr, bytes.data(), &size) ==
        ERROR_SUCCESS) {
      // Keeps only the bytes the second query reported, which may be fewer than the first
      // answered.
      bytes.resize(size);
      value = bytes;
    }
  }
  RegCloseKey(handle);
  return value;
}

bool WriteUserValue(const std::string& key, const std::string& name,
                    const std::vector<uint8_t>& data) {
  HKEY handle = nullptr;
  // Creating rather than opening lets a write succeed under a key path that does not exist yet.
  if (RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, REG_OPTION_NON_VOLATILE,
                      KEY_SET_VALUE, nullptr, &handle, nullptr) != ERROR_SUCCESS) {
    return false;
  }
  LONG status = RegSetValueExA(handle, name.c_str(), 0, REG_BINARY, data.data(),
                               static_cast<DWORD>(data.size()));
  RegCloseKey(handle);
  return status == ERROR_SUCCESS;
}

bool DeleteUserValue(const std::string& key, const std::string& name) {
  HKEY handle = nullptr;
  LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, KEY_SET_VALUE, &handle);
  // A missing key means the value is already gone, which counts as success, as does a missing
  // value below.
  if (status == ERROR_FILE_NOT_FOUND) return true;
  if (status != ERROR_SUCCESS) return false;
  status = RegDeleteValueA(handle, name.c_str());
  RegCloseKey(handle);
  return status == ERROR_SUCCESS || status == ERROR_FILE_NOT_FOUND;
}

}  // namespace winehost
