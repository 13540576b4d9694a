#include "wine_scenario_host.h"

#include <windows.h>

#include <cstdio>
#include <cstdlib>

#include "shell/settings.h"

namespace {

// The entry points as the player calls them: through the host's module, so
// that every call is checked. One host runs at a time.
winehost::PluginModule* currentModule = nullptr;

uint32_t WINAPI Version(uint32_t unused) { return currentModule->Version(unused); }
int16_t WINAPI Init(uint32_t unused1, uint32_t unused2) {
  return currentModule->Init(unused1, unused2);
}
int16_t WINAPI Enumerate(uint32_t unused, uint32_t index, MenuItemRecord* record) {
  return currentModule->Enumerate(unused, index, record);
}
int16_t WINAPI GetMenuStatus(uint32_t unused) { return currentModule->GetMenuStatus(unused); }
int16_t WINAPI Invoke(uint32_t invocation, uint32_t unused1, uint32_t unused2, uint32_t unused3) {
  return currentModule->Invoke(invocation, unused1, unused2, unused3);
}
LONG WINAPI Terminate(uint32_t unused) { return currentModule->Terminate(unused); }

}  // namespace

WineScenarioHost::WineScenarioHost(std::string modulePath) : modulePath_(std::move(modulePath)) {
  currentModule = &module_;
}

WineScenarioHost::~WineScenarioHost() {
  UnloadPlugin();
  currentModule = nullptr;
}

std::string WineScenarioHost::DefaultModulePath() {
  if (const char* path = std::getenv("BOOKLET_MODULE")) return path;
  return winehost::BesideExecutable("dovodiraduroz98.fxt");
}

bool WineScenarioHost::LoadPlugin(std::string* error) {
  UnloadPlugin();
  if (!module_.Load(modulePath_, error)) return false;
  plugin_ = {Version, Init, Enumerate, GetMenuStatus, Invoke, Terminate};
  return true;
}

void WineScenarioHost::UnloadPlugin() {
  module_.Unload();
  plugin_ = standin::PluginEntryPoints{};
}

void WineScenarioHost::ResetMachine() {
  winehost::SetClipboardBusy(false);
  if (!winehost::ClearClipboard()) fprintf(stderr, "FINALE.EXE: cannot empty the clipboard\n");
  DeleteStoredValue();
}

bool WineScenarioHost::ReadStoredValue(std::vector<uint8_t>* bytes) {
  std::optional<std::vector<uint8_t>> value = winehost::ReadUserValue(kSettingsKey, kSettingsValue);
  if (value) *bytes = *value;
  return value.has_value();
}

void WineScenarioHost::WriteStoredValue(const std::vector<uint8_t>& bytes) {
  if (!winehost::WriteUserValue(kSettingsKey, kSettingsValue, bytes)) {
    fprintf(stderr, "FINALE.EXE: cannot write the stored settings\n");
  }
}

void WineScenarioHost::DeleteStoredValue() {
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
