// The native stand-in host: loads the plug-in module the way the host loads
// its plug-ins, and keeps the machine's registry and clipboard in the native
// stand-in Win32 layer.
#pragma once

#include <string>

#include "scenario_host.h"
#include "shell/entry_points.h"

class NativeHost : public standin::ScenarioHost, private standin::PluginEntryPoints {
 public:
  // `modulePath`: the plug-in module, a shared object built from the very
  // sources of the Windows module.
  explicit NativeHost(std::string modulePath);
  ~NativeHost() override;

  bool LoadPlugin(std::string* error) override;
  void UnloadPlugin() override;
  standin::PluginEntryPoints& Plugin() override { return *this; }
  void ResetMachine() override;
  bool ReadStoredValue(std::vector<uint8_t>* bytes) override;
  void WriteStoredValue(const std::vector<uint8_t>& bytes) override;
  void DeleteStoredValue() override;
  bool ReadClipboardText(std::string* text) override;
  void SetClipboardText(const std::string& text) override;
  void SetClipboardBusy(bool busy) override;
  void SetUser(standin::User* user) override;

  // Returns the module next to the running executable, or the one named by
  // the environment variable BOOKLET_MODULE.
  static std::string DefaultModulePath();

 private:
  // The entry points, straight into the loaded module.
  uint32_t Version(uint32_t unused) override { return version_(unused); }
  int16_t Init(uint32_t unused1, uint32_t unused2) override { return init_(unused1, unused2); }
  // The host's menu-item record is the one the plug-in fills: handed over
  // as it is, as across the module's boundary.
  int16_t Enumerate(uint32_t unused, uint32_t index, standin::MenuItemRecord* record) override {
    return enumerate_(unused, index, reinterpret_cast<MenuItemRecord*>(record));
  }
  int16_t GetMenuStatus(uint32_t unused) override { return getMenuStatus_(unused); }
  int16_t Invoke(uint32_t invocation, uint32_t unused1, uint32_t unused2,
                 uint32_t unused3) override {
    return invoke_(invocation, unused1, unused2, unused3);
  }
  LONG Terminate(uint32_t unused) override { return terminate_(unused); }

  std::string modulePath_;
  void* module_ = nullptr;
  decltype(&FinaleExtensionVersion) version_ = nullptr;
  decltype(&FinaleExtensionInit) init_ = nullptr;
  decltype(&FinaleExtensionEnumerate) enumerate_ = nullptr;
  decltype(&FinaleExtensionGetMenuStatus) getMenuStatus_ = nullptr;
  decltype(&FinaleExtensionInvoke) invoke_ = nullptr;
  decltype(&FinaleExtensionTerminate) terminate_ = nullptr;
};
