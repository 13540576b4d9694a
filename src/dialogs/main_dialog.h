// The main dialog: the pass, the pair order and the blank page; "GO!" stores
// the choices and delivers the sequence.
#pragma once

#include <cstdint>

#include "booklet_settings.h"
#include "win32.h"

// Runs the main dialog (template 20128) on the record, modally. The host's
// invocation argument is handed on. Everything the dialog does reaches the
// caller through the record.
void RunMainDialog(uint32_t invocation, BookletSettings* settings);

// The dialog procedure that the host calls. Returns 1 after WM_INITDIALOG,
// otherwise 0.
int16_t WINAPI MainDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                              LPARAM unused);
