// What a stand-in host offers the scenario player: the module's entry
// points, the machine's registry and clipboard, and the user in front of the
// plug-in's dialogs and message boxes. The native stand-in host and
// FINALE.EXE under Wine each implement it.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "host_records.h"
#include "user.h"
#include "win32.h"

namespace standin {

// The module's six entry points, called as the host calls them.
class PluginEntryPoints {
 public:
  virtual ~PluginEntryPoints() = default;
  virtual uint32_t Version(uint32_t unused) = 0;
  virtual int16_t Init(uint32_t unused1, uint32_t unused2) = 0;
  virtual int16_t Enumerate(uint32_t unused, uint32_t index, MenuItemRecord* record) = 0;
  virtual int16_t GetMenuStatus(uint32_t unused) = 0;
  virtual int16_t Invoke(uint32_t invocation, uint32_t unused1, uint32_t unused2,
                         uint32_t unused3) = 0;
  virtual LONG Terminate(uint32_t unused) = 0;
};

// The open document is the shared stand-in document (standin_document.h).
class ScenarioHost {
 public:
  virtual ~ScenarioHost() = default;
  // Loads the module afresh (its record all zero). Returns false with a
  // message when it cannot.
  virtual bool LoadPlugin(std::string* error) = 0;
  virtual void UnloadPlugin() = 0;
  // The loaded module's entry points; call them only while it is loaded.
  virtual PluginEntryPoints& Plugin() = 0;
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

}  // namespace standin
