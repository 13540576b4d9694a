// The native stand-in host: loads the plug-in module the way the host loads
// its plug-ins, and keeps the machine's registry and clipboard in the native
// stand-in Win32 layer.
#pragma once

#include <string>

#include "runner.h"

class NativeHost : public standin::ScenarioHost {
 public:
  // `modulePath`: the plug-in module, a shared object built from the very
  // sources of the Windows module.
  explicit NativeHost(std::string modulePath);
  ~NativeHost() override;

  bool LoadPlugin(std::string* error) override;
  void UnloadPlugin() override;
  const standin::PluginEntryPoints& Plugin() const override { return plugin_; }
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
  std::string modulePath_;
  void* module_ = nullptr;
  standin::PluginEntryPoints plugin_;
};
