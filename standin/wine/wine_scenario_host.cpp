/*
 * WineScenarioHost answers the scenario player by handing each request to winehost: loading and
 * unloading the module at one path, and reading or changing the real clipboard and the settings
 * value under kSettingsKey in the current user's registry. Failed changes are written to standard
 * error as FINALE.EXE lines instead of being returned.
 */
#include "wine_scenario_host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "plugin_identity.h"
#include "shell/settings_location.h"

WineScenarioHost::WineScenarioHost(std::string modulePath) : modulePath_(std::move(modulePath)) {}

WineScenarioHost::~WineScenarioHost() { UnloadPlugin(); }

std::string WineScenarioHost::DefaultModulePath() {
  if (const char* path = std::getenv("BOOKLET_MODULE")) return path;
  return winehost::BesideExecutable(PLUGIN_MODULE_FILE);
}

bool WineScenarioHost::LoadPlugin(std::string* error) {
  // Unloading first means a reload starts with fresh static data.
  UnloadPlugin();
  return module_.Load(modulePath_, error);
}

void WineScenarioHost::UnloadPlugin() { module_.Unload(); }

void WineScenarioHost::ResetMachine() {
  // The busy state holds across reloads of the module, so each reset must clear it.
  winehost::SetClipboardBusy(false);
  if (!winehost::ClearClipboard()) fprintf(stderr, "FINALE.EXE: cannot empty the clipboard\n");
  DeleteStoredValue();
}

bool WineScenarioHost::ReadStoredValue(std::vector<uint8_t>* bytes) {
  std::optional<std::vector<uint8_t>> value = winehost::ReadUserValue(kSettingsKey, kSettingsValue);
  // When the value is absent, *bytes is left as it was.
  if (value) *bytes = *value;
  return value.has_value();
}

void WineScenarioHost::WriteStoredValue(const std::vector<uint8_t>& bytes) {
  if (!winehost::WriteUserValue(kSettingsKey, kSettingsValue, bytes)) {
    fprintf(stderr, "FINALE.EXE: cannot write the stored settings\n");
  }
}

void WineScenarioHost::DeleteStoredValue() {
  // An absent value is not reported; only one that could not be removed is.
  if (!winehost::DeleteUserValue(kSettingsKey, kSettingsValue)) {
    fprintf(stderr, "FINALE.EXE: cannot remove the stored settings\n");
  }
}

bool WineScenarioHost::ReadClipboardText(std::string* text) {
  std::optional<std::string> held = winehost::ClipboardText();
  if (held) *text = *held;
  return held.has_value();
}

void WineScenarioHost::SetClipboardText(const std::string& text) {
  if (!winehost::SetClipboardText(text)) {
    fprintf(stderr, "FINALE.EXE: cannot put text on the clipboard\n");
  }
}

void WineScenarioHost::SetClipboardBusy(bool busy) { winehost::SetClipboardBusy(busy); }
