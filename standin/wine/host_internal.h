// What the parts of the stand-in host share among themselves; a scenario
// player uses wine_host.h only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "host/host_services.h"
#include "wine_host.h"

namespace winehost::internal {

// --- The plug-in's dialogs (live_dialog.cpp) ---

// One dialog that HostDialogBox runs for the plug-in: its template, the
// plug-in's five-argument procedure, and the Win32 dialog around it.
struct DialogRun {
  HostDialogProc proc;
  int templateId;
  uint32_t invocation;
  HWND window = nullptr;
  bool ended = false;
  bool handedOver = false;
};

// The Win32 dialog procedure for DialogBoxParamA, whose parameter is the
// DialogRun. It calls the plug-in's procedure and, once the dialog is shown,
// hands it over.
INT_PTR CALLBACK RunDialog(HWND window, UINT message, WPARAM wparam, LPARAM lparam);
// Hands the dialog to the active user, once; then ends it if the user left it
// open, since nobody else would.
void HandOver(DialogRun& run);
// The open dialog of the plug-in whose window is `window`, or nullptr.
DialogRun* FindRun(HWND window);
// Ends the dialog with `result`, once.
void EndRun(DialogRun& run, INT_PTR result);
// To be called when DialogBoxParamA has returned: the dialog is gone.
void ForgetRun(DialogRun& run);

// The user that SetUser named, or nullptr after a time-out until the
// plug-in's call returns: then every window is ended as it opens.
standin::User* ActiveUser();

// On the user-interface thread, when the watchdog stopped a step: ends every
// open message box and dialog, and every one that opens until the plug-in's
// current call returns.
void EndWindowsAfterTimeOut();
// Called when a call of the plug-in returns: windows may open normally again.
void CallReturned();

// A window's text, and its class name.
std::string WindowText(HWND window);
std::string ClassOf(HWND window);

// --- Message boxes (message_boxes.cpp) ---

// From now on, each message box that opens on this thread is shown to the
// active user, and the user's answer pressed; with no active user, the most
// cautious answer (Cancel, No or OK). Call it as often as you like.
void WatchMessageBoxes();
// Ends, with the most cautious answer, every dialog of this thread that is not
// one of the plug-in's dialogs.
void EndOtherDialogs();

// --- The busy clipboard (busy_clipboard.cpp) ---

// The loaded plug-in module, or nullptr once it is unloaded: its clipboard
// imports follow SetClipboardBusy from now on.
void ClipboardImportsFollow(HMODULE module);

// --- Snapshots, calls into the module, the host's window ---

// Keeps a picture of `window` as the screen shows it, as NAME.bmp in the
// directory given to SetSnapshotDirectory; with none given, keeps nothing.
// Returns false with the reason in *why when the picture cannot be kept.
bool TakeSnapshot(HWND window, const std::string& name, std::string* why);

// Records a breach of the host's rules (standin::NoteBreach), for
// PluginModule::Fault and the scenario player. An empty `fault` records
// nothing.
void NoteFault(const std::string& fault);

// Calls a stdcall function with `count` 32-bit arguments and returns its
// 32-bit result. *leftOnStack receives how many bytes of arguments the
// function left on the stack: 0 for a stdcall function, 4 * count for one
// that leaves its arguments to the caller.
extern "C" uint32_t CallMeasuringStack(const void* function, const uint32_t* arguments,
                                       uint32_t count, int32_t* leftOnStack);

// The host's own hidden window, made on the first call, on the user-interface
// thread: owner of what the host puts on the clipboard, and the watchdog's
// way into that thread.
HWND HostWindow();

}  // namespace winehost::internal
