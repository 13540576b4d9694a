// Plays scenario files against the plug-in inside a stand-in host, with a
// transcript of what the user would see. The same player serves the native
// stand-in host and FINALE.EXE under Wine; what differs between them is
// behind ScenarioHost.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "shell/entry_points.h"
#include "user.h"
#include "win32.h"

namespace standin {

// The module's six exports.
struct PluginEntryPoints {
  uint32_t(WINAPI* version)(uint32_t) = nullptr;
  int16_t(WINAPI* init)(uint32_t, uint32_t) = nullptr;
  int16_t(WINAPI* enumerate)(uint32_t, uint32_t, MenuItemRecord*) = nullptr;
  int16_t(WINAPI* getMenuStatus)(uint32_t) = nullptr;
  int16_t(WINAPI* invoke)(uint32_t, uint32_t, uint32_t, uint32_t) = nullptr;
  LONG(WINAPI* terminate)(uint32_t) = nullptr;
};

// What a stand-in host does for the player: load the module, keep the
// machine's registry and clipboard, and show the user the plug-in's dialogs
// and message boxes. The open document is the shared stand-in document.
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  // Loads the module afresh (its record all zero). Returns false with a
  // message when it cannot.
  virtual bool LoadPlugin(std::string* error) = 0;
  virtual void UnloadPlugin() = 0;
  virtual const PluginEntryPoints& Plugin() const = 0;
  // No stored value, an empty clipboard nobody holds.
  virtual void ResetMachine() = 0;
  virtual bool ReadStoredValue(std::vector<uint8_t>* bytes) = 0;
  virtual void WriteStoredValue(const std::vector<uint8_t>& bytes) = 0;
  virtual void DeleteStoredValue() = 0;
  // The clipboard's text; false when it holds none.
  virtual bool ReadClipboardText(std::string* text) = 0;
  // Another program leaves this text on the clipboard.
  virtual void SetClipboardText(const std::string& text) = 0;
  // Another program holds the clipboard open (true) or lets it go.
  virtual void SetClipboardBusy(bool busy) = 0;
  // Who handles the dialogs and message boxes from now on (null: nobody).
  virtual void SetUser(User* user) = 0;
};

// Plays the files in order, each from a fresh module, document and machine.
// Returns 0 when every file passed, 1 when one failed (reported as
// "FILE:LINE: expected ..., got ..." on `errors`), 2 when a file cannot be
// read or holds a line the format does not know.
int RunScenarioFiles(ScenarioHost& host, const std::vector<std::string>& files,
                     std::ostream& transcript, std::ostream& errors);

}  // namespace standin
