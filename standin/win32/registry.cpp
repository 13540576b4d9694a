// The registry of the current user, kept in memory. Key and value names are
// compared without regard to case, as Windows does.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "standin_win32.h"

namespace {

// Keeps an in-memory HKEY_CURRENT_USER tree for the plug-in's registry calls and for tests that
// preset or inspect it. Keys live in a flat map by lower-case path, each holding values by
// lower-case name. A handle is a number mapped to an open key's path and the access it was opened
// with. RegOpenKeyExA and RegCreateKeyExA resolve a path from a parent key and issue a handle; the
// query and set calls act through that handle and check its access; RegCloseKey drops it. A
// RegistryFault chosen by a test makes selected calls fail with ERROR_ACCESS_DENIED.
struct Value {
  DWORD type = REG_NONE;
  std::vector<uint8_t> data;
};

// A key exists as soon as its path is in Registry::keys, even when it has no values.
struct Key {
  std::map<std::string, Value> values;  // by lower-case name
};

// access comes from the open or create call and is checked on each query or set.
struct OpenKey {
  std::string path;  // lower case
  REGSAM access = 0;
};

// nextHandle grows by 4 for each open or create and restarts only on ResetRegistry. The size of
// handles is what OpenRegistryHandles reports.
struct Registry {
  std::map<std::string, Key> keys;  // by lower-case path below HKEY_CURRENT_USER
  std::map<uintptr_t, OpenKey> handles;
  uintptr_t nextHandle = 0x1000;
  standin::RegistryFault fault = standin::RegistryFault::kNone;
};

Registry& State() {
  static Registry registry;
  return registry;
}

// Lower-cases byte by byte. The unsigned char cast keeps tolower defined for bytes above 127.
std::string Lower(const std::string& text) {
  std::string out = text;
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

// Resolves a parent key and a sub-key name into a full path; false when the
// parent is neither HKEY_CURRENT_USER nor an open handle.
bool ResolvePath(HKEY parent, LPCSTR subKey, std::string* path) {
  std::string base;
  if (parent == HKEY_CURRENT_USER) {
    base = "";
  } else {
    auto it = State().handles.find(reinterpret_cast<uintptr_t>(parent));
    if (it == State().handles.end()) return false;
    base = it->second.path;
  }
  // Leading and trailing backslashes are dropped, so "\Software\X\" and "software\x" name the same
  // key. A null sub-key names the parent itself.
  std::string sub = subKey != nullptr ? Lower(subKey) : "";
  while (!sub.empty() && sub.front() == '\\') sub.erase(sub.begin());
  while (!sub.empty() && sub.back() == '\\') sub.pop_back();
  // For example, a handle open on software\x plus "Prefs" gives software\x\prefs, and
  // HKEY_CURRENT_USER plus an empty name gives the empty path.
  if (base.empty()) {
    *path = sub;
  } else if (sub.empty()) {
    *path = base;
  } else {
    *path = base + "\\" + sub;
  }
  return true;
}

HKEY OpenHandle(const std::string& path, REGSAM access) {
  uintptr_t id = State().nextHandle;
  State().nextHandle += 4;
  State().handles[id] = OpenKey{path, access};
  return reinterpret_cast<HKEY>(id);
}

OpenKey* FindHandle(HKEY key) {
  auto it = State().handles.find(reinterpret_cast<uintptr_t>(key));
  return it == State().handles.end() ? nullptr : &it->second;
}

}  // namespace

LONG WINAPI RegOpenKeyExA(HKEY key, LPCSTR subKey, DWORD, REGSAM access, PHKEY result) {
  if (result == nullptr) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!ResolvePath(key, subKey, &path)) return ERROR_INVALID_HANDLE;
  // The key must exist before the RegistryFault setting is checked, so a missing key reads as
  // ERROR_FILE_NOT_FOUND under any setting.
  if (State().keys.count(path) == 0) return ERROR_FILE_NOT_FOUND;
  if (State().fault == standin::RegistryFault::kCannotRead) return ERROR_ACCESS_DENIED;
  // kCannotCreate also blocks opening with KEY_SET_VALUE, while kCannotRead blocks every open of
  // an existing key.
  if ((access & KEY_SET_VALUE) && State().fault == standin::RegistryFault::kCannotCreate) {
    return ERROR_ACCESS_DENIED;
  }
  *result = OpenHandle(path, access);
  return ERROR_SUCCESS;
}

LONG WINAPI RegQueryValueExA(HKEY key, LPCSTR valueName, LPDWORD reserved, LPDWORD type,
                             LPBYTE data, LPDWORD dataSize) {
  if (reserved != nullptr) return ERROR_INVALID_PARAMETER;
  if (data != nullptr && dataSize == nullptr) return ERROR_INVALID_PARAMETER;
  OpenKey* open = FindHandle(key);
  if (open == nullptr) return ERROR_INVALID_HANDLE;
  if ((open->access & KEY_QUERY_VALUE) == 0) return ERROR_ACCESS_DENIED;
  // keys entries are removed only by ResetRegistry, which also drops every handle, so the handle's
  // key is found here.
  Key& stored = State().keys[open->path];
  // A null name reads the value stored under the empty name.
  auto it = stored.values.find(Lower(valueName != nullptr ? valueName : ""));
  if (it == stored.values.end()) return ERROR_FILE_NOT_FOUND;
  const Value& value = it->second;
  if (type != nullptr) *type = value.type;
  // Without dataSize, only the type is reported.
  if (dataSize == nullptr) return ERROR_SUCCESS;
  DWORD room = *dataSize;
  *dataSize = static_cast<DWORD>(value.data.size());
  // With data null, the call only asks for the size: a 4-byte value sets *dataSize to 4 and
  // succeeds.
  if (data == nullptr) return ERROR_SUCCESS;
  // Too small a buffer gets nothing but the size it would need.
  if (room < value.data.size()) return ERROR_MORE_DATA;
  if (!value.data.empty()) memcpy(data, value.data.data(), value.data.size());
  return ERROR_SUCCESS;
}

LONG WINAPI RegCreateKeyExA(HKEY key, LPCSTR subKey, DWORD reserved, LPSTR, DWORD, REGSAM access,
                            LPSECURITY_ATTRIBUTES, PHKEY result, LPDWORD disposition) {
  if (reserved != 0 || result == nullptr) return ERROR_INVALID_PARAMETER;
  std::string path;
  if (!ResolvePath(key, subKey, &path)) return ERROR_INVALID_HANDLE;
  // The RegistryFault setting is checked before anything is created, so a refused call adds no
  // keys.
  if (State().fault == standin::RegistryFault::kCannotCreate) return ERROR_ACCESS_DENIED;
  bool existed = State().keys.count(path) != 0;
  // Every key on the way is created too.
  for (size_t at = path.find('\\'); at != std::string::npos; at = path.find('\\', at + 1)) {
    // For example, software\a\b first creates software and software\a. operator[] leaves keys that
    // already exist, and their values, untouched.
    State().keys[path.substr(0, at)];
  }
  State().keys[path];
  if (disposition != nullptr) {
    *disposition = existed ? REG_OPENED_EXISTING_KEY : REG_CREATED_NEW_KEY;
  }
  *result = OpenHandle(path, access);
  return ERROR_SUCCESS;
}

LONG WINAPI RegSetValueExA(HKEY key, LPCSTR valueName, DWORD reserved, DWORD type, const BYTE* data,
                           DWORD dataSize) {
  if (reserved != 0) return ERROR_INVALID_PARAMETER;
  if (data == nullptr && dataSize != 0) return ERROR_INVALID_PARAMETER;
  OpenKey* open = FindHandle(key);
  if (open == nullptr) return ERROR_INVALID_HANDLE;
  // Access is checked before the RegistryFault setting, so a handle opened without KEY_SET_VALUE
  // fails the same way under any setting.
  if ((open->access & KEY_SET_VALUE) == 0) return ERROR_ACCESS_DENIED;
  if (State().fault == standin::RegistryFault::kCannotWrite) return ERROR_ACCESS_DENIED;
  Value& value = State().keys[open->path].values[Lower(valueName != nullptr ? valueName : "")];
  value.type = type;
  // The bytes are copied whole, replacing any earlier data and type; zero-size data stores an
  // empty value.
  value.data.assign(data, data + dataSize);
  return ERROR_SUCCESS;
}

LONG WINAPI RegCloseKey(HKEY key) {
  // Closing an unknown or already closed handle fails. The key and its values stay either way.
  if (State().handles.erase(reinterpret_cast<uintptr_t>(key)) == 0) return ERROR_INVALID_HANDLE;
  return ERROR_SUCCESS;
}

namespace standin {

void ResetRegistry() { State() = Registry{}; }

void SetRegistryFault(RegistryFault fault) { State().fault = fault; }

bool ReadRegistryValue(const std::string& key, const std::string& name, std::vector<uint8_t>* data,
                       DWORD* type) {
  // Takes paths relative to HKEY_CURRENT_USER, as the stored keys are. The path is lower-cased but
  // its backslashes are not trimmed.
  auto k = State().keys.find(Lower(key));
  if (k == State().keys.end()) return false;
  auto v = k->second.values.find(Lower(name));
  if (v == k->second.values.end()) return false;
  if (data != nullptr) *data = v->second.data;
  if (type != nullptr) *type = v->second.type;
  return true;
}

void WriteRegistryValue(const std::string& key, const std::string& name, DWORD type,
                        const std::vector<uint8_t>& data) {
  HKEY handle = nullptr;
  // The RegistryFault setting is lifted for this write and restored after it, so a test can preset
  // a value while the plug-in's calls are made to fail. The key path gets ResolvePath's trimming.
  RegistryFault fault = State().fault;
  State().fault = RegistryFault::kNone;
  RegCreateKeyExA(HKEY_CURRENT_USER, key.c_str(), 0, nullptr, 0, KEY_WRITE, nullptr, &handle,
                  nullptr);
  RegSetValueExA(handle, name.c_str(), 0, type, data.data(), static_cast<DWORD>(data.size()));
  RegCloseKey(handle);
  State().fault = fault;
}

void DeleteRegistryValue(const std::string& key, const std::string& name) {
  auto k = State().keys.find(Lower(key));
  // Only the value is removed; the key stays, so opening it still succeeds.
  if (k != State().keys.end()) k->second.values.erase(Lower(name));
}

// Counts handles that were opened and not yet closed.
int OpenRegistryHandles() { return static_cast<int>(State().handles.size()); }

}  // namespace standin
