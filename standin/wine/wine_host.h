// The stand-in host under Wine (FINALE.EXE), as a scenario player sees it.
//
// It loads the real plug-in module, calls its entry points, and runs its
// dialogs as real Win32 dialogs from the module's own resources. Everything
// happens on the one user-interface thread: while the plug-in runs, the host
// hands each of its dialogs, once initialised, to the current standin::User
// as a standin::DialogDriver, and asks that User to answer each message box;
// the User's clicks run nested in the plug-in's own calls, where a real
// user's clicks would arrive.
//
// The machine state that outlives the module (the clipboard and the current
// user's registry of the Wine prefix) is the real one, read and written here.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "host_records.h"
#include "shell/entry_points.h"
#include "user.h"

namespace winehost {

// Returns the path of `name` in the running executable's directory.
std::string BesideExecutable(const std::string& name);

// Who handles the plug-in's dialogs and message boxes from now on. With
// nobody, a dialog is ended as soon as it has been initialised and a message
// box gets its most cautious answer (Cancel, No or OK).
void SetUser(standin::User* user);

// Where the pictures that scenario steps `snapshot "NAME"` ask for are kept,
// as NAME.bmp (a Windows path). Empty, the default: no pictures are taken.
void SetSnapshotDirectory(const std::string& directory);

// The plug-in module, loaded as the host loads it.
class PluginModule {
 public:
  PluginModule() = default;
  PluginModule(const PluginModule&) = delete;
  PluginModule& operator=(const PluginModule&) = delete;
  ~PluginModule() { Unload(); }

  // Loads the module from `path` and finds its six entry points. Returns
  // false with the reason in *why.
  bool Load(const std::string& path, std::string* why);
  // Unloads it: its static data goes, the next Load starts from zero.
  void Unload();
  bool IsLoaded() const { return handle_ != nullptr; }

  // The entry points, called with the arguments given. Each call checks that
  // the entry point removed its own arguments (stdcall), and each call of a
  // dialog procedure that it removed them too and answered 1 after
  // WM_INITDIALOG and 0 otherwise, and the host's services check the fixed
  // arguments they take (service_arguments.h); a breach is kept in Fault().
  // Invoke runs under the watchdog.
  uint32_t Version(uint32_t unused = 0);
  int16_t Init(uint32_t unused1 = 0, uint32_t unused2 = 0);
  int16_t Enumerate(uint32_t unused, uint32_t index, standin::MenuItemRecord* record);
  int16_t GetMenuStatus(uint32_t unused = 0);
  int16_t Invoke(uint32_t invocation, uint32_t unused1 = 0, uint32_t unused2 = 0,
                 uint32_t unused3 = 0);
  LONG Terminate(uint32_t unused = 0);

  // The first breach of the host's rules seen, empty when none: the one that
  // standin::FirstBreach gives, until standin::ClearBreaches.
  const std::string& Fault() const;

 private:
  uint32_t Call(int entry, std::initializer_list<uint32_t> arguments);

  void* handle_ = nullptr;
  const void* entries_[6] = {};
};

// --- The machine: the real clipboard and registry of the Wine prefix ---

// Empties the clipboard. Returns false when it cannot be opened.
bool ClearClipboard();
// Leaves `text` on the clipboard as CF_TEXT, as another program would.
bool SetClipboardText(const std::string& text);
// Returns the clipboard's CF_TEXT, nullopt when it holds none.
std::optional<std::string> ClipboardText();
// While busy, the loaded module's clipboard calls fail as they do on Windows
// when another program holds the clipboard open: OpenClipboard is refused and
// the calls that need an open clipboard fail. Wine itself does not refuse a
// second program, so the host answers those calls for the module. Holds
// across reloads of the module.
void SetClipboardBusy(bool busy);

// A value under HKEY_CURRENT_USER\key. Returns nullopt when the key or the
// value is absent.
std::optional<std::vector<uint8_t>> ReadUserValue(const std::string& key, const std::string& name);
// Writes a REG_BINARY value, creating the key. Returns false on failure.
bool WriteUserValue(const std::string& key, const std::string& name,
                    const std::vector<uint8_t>& data);
// Removes the value if it is there. Returns false only when it was there and
// could not be removed.
bool DeleteUserValue(const std::string& key, const std::string& name);

// --- The watchdog ---

// How long one step (a call of the plug-in, or one action of the user) may
// take before the watchdog stops it. 10 seconds unless set.
void SetStepTimeout(double seconds);

// While a Guard lives, the watchdog watches the step it names (for instance
// "click 1 in dialog 20128"). If the step outlives the timeout, the host
// writes "FINALE.EXE: timed out after N s: WHAT" to standard error, ends
// every message box and dialog that is open, and ends at once each one that
// opens until the plug-in's call returns; TimeOuts() counts it. If the
// user-interface thread does not even take that in, the process exits with
// status 1 after the same message. Guards nest: the inner one watches until
// it ends, then the outer one goes on with a fresh timeout.
class Guard {
 public:
  explicit Guard(std::string what);
  ~Guard();
  Guard(const Guard&) = delete;
  Guard& operator=(const Guard&) = delete;
};

// How many steps the watchdog stopped since the host started.
int TimeOuts();

}  // namespace winehost
