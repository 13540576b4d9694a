// Control of the native stand-in Win32 layer, for tests and the stand-in
// host. The plug-in itself only sees the Win32 calls declared in win32.h;
// what is here picks how those calls behave, the way a real machine might
// (a clipboard held by another program, a key that cannot be written), and
// lets a test look at the result without going through the plug-in's calls.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "win32.h"
#include "win32_extra.h"

namespace standin {

// Puts the machine back as it was fresh: no registry keys, an empty
// clipboard that nobody holds, no global blocks, no faults, a screen of
// 1024 x 768, nobody in front of it (no User), and no dialog messages
// recorded.
void ResetWin32();

// --- Dialogs ---

// One message that a dialog handed to its procedure, and the truth the
// procedure returned for it.
struct DialogMessage {
  int templateId;
  UINT message;
  WPARAM wparam;
  LPARAM lparam;
  INT_PTR truth;
};

// Every message handed to a dialog procedure since the last reset, in the
// order they were sent.
const std::vector<DialogMessage>& DialogMessages();
void ClearDialogMessages();

// --- Registry (HKEY_CURRENT_USER only) ---

enum class RegistryFault {
  kNone,
  kCannotRead,    // opening an existing key for reading is denied
  kCannotCreate,  // creating or opening a key for writing is denied
  kCannotWrite,   // the key opens, but setting a value is denied
};

void ResetRegistry();
void SetRegistryFault(RegistryFault fault);

// Reads a value directly. Returns false when the key or value is absent.
bool ReadRegistryValue(const std::string& key, const std::string& name, std::vector<uint8_t>* data,
                       DWORD* type = nullptr);
// Writes a value directly, creating the key.
void WriteRegistryValue(const std::string& key, const std::string& name, DWORD type,
                        const std::vector<uint8_t>& data);
void DeleteRegistryValue(const std::string& key, const std::string& name);
// Returns how many registry handles are open (a caller that forgot to close
// one leaves this above zero).
int OpenRegistryHandles();

// --- Clipboard and global memory ---

enum class GlobalFault { kNone, kAllocFails, kLockFails };

void ResetClipboard();
// Another program opens the clipboard and keeps it open (true) or lets it go.
void SetClipboardHeldByOtherProgram(bool held);
// The clipboard refuses the next blocks handed to SetClipboardData.
void SetClipboardRefusesData(bool refuses);
// EmptyClipboard fails even on the open clipboard, leaving its contents.
void SetClipboardRefusesToEmpty(bool refuses);
// Returns true while the clipboard is open for this program (between a
// successful OpenClipboard and CloseClipboard): others cannot open it.
bool ClipboardLeftOpen();
// Another program leaves this text on the clipboard.
void SetClipboardText(const std::string& text);
// Reads the clipboard's CF_TEXT. Returns false when it holds no text.
bool ReadClipboardText(std::string* text);
// Returns the size of the clipboard's CF_TEXT block, 0 when there is none.
size_t ClipboardTextBlockSize();

void SetGlobalMemoryFault(GlobalFault fault);
// Returns how many global blocks exist that the clipboard does not own: after
// a call of the plug-in, anything here has leaked.
int LiveGlobalBlocks();
// Returns how often a block was misused (freed while the clipboard owned it,
// or an invalid handle passed).
int GlobalMisuses();

}  // namespace standin
