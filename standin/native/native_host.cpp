#include "native_host.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>
#include <cstdlib>

#include "dialog_window.h"
#include "plugin_identity.h"
#include "shell/settings_location.h"
#include "standin_win32.h"

NativeHost::NativeHost(std::string modulePath) : modulePath_(std::move(modulePath)) {}

NativeHost::~NativeHost() { UnloadPlugin(); }

std::string NativeHost::DefaultModulePath() {
  // When the environment variable is set, it wins over the executable's directory.
  if (const char* path = std::getenv("BOOKLET_MODULE")) return path;
  char self[PATH_MAX];
  // readlink writes no NUL, so one byte is kept spare and the returned length bounds the string;
  // on failure the bare file name is returned and dlopen searches its usual library path.
  ssize_t length = readlink("/proc/self/exe", self, sizeof self - 1);
  if (length <= 0) return PLUGIN_MODULE_FILE;
  std::string dir(self, length);
  // Keeps everything up to and including the last slash, so "/a/bin/tool" gives "/a/bin/" plus the
  // module file; with no slash, rfind's npos plus one is 0 and only the file name remains.
  return dir.substr(0, dir.rfind('/') + 1) + PLUGIN_MODULE_FILE;
}

bool NativeHost::LoadPlugin(std::string* error) {
  // Closes this host's own handle first; otherwise the RTLD_NOLOAD probe below would find it and
  // report a stale module.
  UnloadPlugin();
  // A module still mapped from before would keep its record: the host's
  // restart must start from an all-zero one.
  if (void* stale = dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_NOLOAD)) {
    // The probe took a reference to the mapped module, which this dlclose gives back.
    dlclose(stale);
    *error = modulePath_ + " is still loaded from before";
    return false;
  }
  // RTLD_NOW resolves every symbol at load time, so an unresolved reference fails here and not in
  // the middle of a call.
  module_ = dlopen(modulePath_.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (module_ == nullptr) {
    *error = dlerror();
    // An installed command comes without the module (it is the developers'
    // own build of the plug-in): say where one comes from, not just that a
    // file is missing.
    if (access(modulePath_.c_str(), F_OK) != 0) {
      *error = "there is no module " + modulePath_ +
               ": scenarios are played against the plug-in module of a native build from the "
               "sources (build/native/bin/" PLUGIN_MODULE_FILE "), which BOOKLET_MODULE names";
    }
    return false;
  }
  auto find = [&](auto& entry, const char* name) {
    // The cast's target is the member's own pointer type, so each entry point gets exactly the
    // signature it was declared with.
    entry = reinterpret_cast<std::remove_reference_t<decltype(entry)>>(dlsym(module_, name));
    return entry != nullptr;
  };
  if (!find(version_, "FinaleExtensionVersion") || !find(init_, "FinaleExtensionInit") ||
      !find(enumerate_, "FinaleExtensionEnumerate") ||
      !find(getMenuStatus_, "FinaleExtensionGetMenuStatus") ||
      !find(invoke_, "FinaleExtensionInvoke") || !find(terminate_, "FinaleExtensionTerminate")) {
    *error = modulePath_ + " lacks an entry point";
    // Drops the handle and any pointers already found, so no partly resolved module stays behind.
    UnloadPlugin();
    return false;
  }
  return true;
}

void NativeHost::UnloadPlugin() {
  // A second call finds module_ null and only sets the pointers to null again.
  if (module_ != nullptr) dlclose(module_);
  module_ = nullptr;
  version_ = nullptr;
  init_ = nullptr;
  enumerate_ = nullptr;
  getMenuStatus_ = nullptr;
  invoke_ = nullptr;
  terminate_ = nullptr;
}

void NativeHost::ResetMachine() { standin::ResetWin32(); }

bool NativeHost::ReadStoredValue(std::vector<uint8_t>* bytes) {
  return standin::ReadRegistryValue(kSettingsKey, kSettingsValue, bytes);
}

void NativeHost::WriteStoredValue(const std::vector<uint8_t>& bytes) {
  standin::WriteRegistryValue(kSettingsKey, kSettingsValue, REG_BINARY, bytes);
}

void NativeHost::DeleteStoredValue() { standin::DeleteRegistryValue(kSettingsKey, kSettingsValue); }

bool NativeHost::ReadClipboardText(std::string* text) { return standin::ReadClipboardText(text); }

void NativeHost::SetClipboardText(const std::string& text) { standin::SetClipboardText(text); }

// Busy means the clipboard is held by another program.
void NativeHost::SetClipboardBusy(bool busy) { standin::SetClipboardHeldByOtherProgram(busy); }

void NativeHost::SetUser(standin::User* user) { standin::SetUser(user); }
