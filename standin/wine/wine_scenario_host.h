// FINALE.EXE as the scenario player's host: the real module under Wine, the
// real clipboard and registry of the prefix, and real dialogs handed to the
// player's User.
#pragma once

#include <string>
#include <vector>

#include "scenario_host.h"
#include "wine_host.h"

class WineScenarioHost : public standin::ScenarioHost, private standin::PluginEntryPoints {
 public:
  // `modulePath`: the plug-in module as a user installs it.
  explicit WineScenarioHost(std::string modulePath);
  ~WineScenarioHost() override;

  bool LoadPlugin(std::string* error) override;
  void UnloadPlugin() override;
  // Each entry point goes through the host, which checks that it removes
  // its own arguments and watches the invocation (winehost::PluginModule).
  standin::PluginEntryPoints& Plugin() override { return *this; }
  void ResetMachine() override;
  bool ReadStoredValue(std::vector<uint8_t>* bytes) override;
  void WriteStoredValue(const std::vector<uint8_t>& bytes) override;
  void DeleteStoredValue() override;
  bool ReadClipboardText(std::string* text) override;
  void SetClipboardText(const std::string& text) override;
  void SetClipboardBusy(bool busy) override;
  void SetUser(standin::User* user) override { winehost::SetUser(user); }

  // Returns the module beside the running executable, or the one named by
  // the environment variable BOOKLET_MODULE.
  static std::string DefaultModulePath();

 private:
  uint32_t Version(uint32_t unused) override { return module_.Version(unused); }
  int16_t Init(uint32_t unused1, uint32_t unused2) override {
    return module_.Init(unused1, unused2);
  }
  int16_t Enumerate(uint32_t unused, uint32_t index, standin::MenuItemRecord* record) override {
    return module_.Enumerate(unused, index, record);
  }
  int16_t GetMenuStatus(uint32_t unused) override { return module_.GetMenuStatus(unused); }
  int16_t Invoke(uint32_t invocation, uint32_t unused1, uint32_t unused2,
                 uint32_t unused3) override {
    return module_.Invoke(invocation, unused1, unused2, unused3);
  }
  LONG Terminate(uint32_t unused) override { return module_.Terminate(unused); }

  std::string modulePath_;
  winehost::PluginModule module_;
};
