// What the parts of the stand-in host share among themselves; a scenario
// player uses wine_host.h only.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

#include "wine_host.h"

namespace winehost::internal {

// On the user-interface thread, when the watchdog stopped `what`: ends every
// open message box and dialog, and every one that opens until the plug-in's
// current call returns.
void EndWindowsAfterTimeOut();
// Called when a call of the plug-in returns: windows may open normally again.
void CallReturned();

// Keeps a picture of `window` as the screen shows it, as NAME.bmp in the
// directory given to SetSnapshotDirectory; with none given, keeps nothing.
// Returns false with the reason in *why when the picture cannot be kept.
bool TakeSnapshot(HWND window, const std::string& name, std::string* why);

// Records a breach of the plug-in's calling contract, for PluginModule::Fault.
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
