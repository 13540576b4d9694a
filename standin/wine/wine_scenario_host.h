// FINALE.EXE as the scenario player's host: the real module under Wine, the
// real clipboard and registry of the prefix, and real dialogs handed to the
// player's User.
#pragma once

#include <string>
#include <vector>

#include "runner.h"
#include "wine_host.h"

class WineScenarioHost : public standin::ScenarioHost {
 public:
  // `modulePath`: the plug-in module as a user installs it.
  explicit WineScenarioHost(std::string modulePath);
  ~WineScenarioHost() override;

  bool LoadPlugin(std::string* error) override;
  void UnloadPlugin() override;
  // Each entry point goes through the host, which checks that it removes
  // its own arguments and watches the invocation (winehost::PluginModule).
  const standin::PluginEntryPoints& Plugin() const override { return plugin_; }
  void ResetMachine() override;
  bool ReadStoredValue(std::vector<uint8_t>* bytes) override;
  void WriteStoredValue(const std::vector<uint8_t>& bytes) override;
  void DeleteStoredValue() override;
  bool ReadClipboardText(std::string* text) override;
  void SetClipboardText(const std::string& text) override;
  void SetClipboardBusy(bool busy) override;
  void SetUser(standin::User* user) override { winehost::SetUser(user); }

  // The first breach of the calling contract the module committed, empty
  // when none.
  const std::string& Fault() const { return module_.Fault(); }

  // Returns the module beside the running executable, or the one named by
  // the environment variable BOOKLET_MODULE.
  static std::string DefaultModulePath();

 private:
  std::string modulePath_;
  winehost::PluginModule module_;
  standin::PluginEntryPoints plugin_;
};
