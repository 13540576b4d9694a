// The main dialog: the pass, the pair order and the blank page; "GO!" stores
// the choices and delivers the sequence.
#pragma once

#include <cstdint>

#include "booklet_settings.h"
#include "win32.h"

// The record that the open main dialog edits; set by RunMainDialog.
extern BookletSettings* mainDialogSettings;

// Runs the main dialog (template 20128) on the record, modally. The host's
// invocation argument is handed on. Everything the dialog does reaches the
// caller through the record.
void RunMainDialog(uint32_t invocation, BookletSettings* settings);

// The dialog procedure that the host calls. Returns 1 after WM_INITDIALOG,
// otherwise 0.
int16_t WINAPI MainDialogProc(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam,
                              LPARAM unused);

// Moves the window's top-left corner to the stored position, keeping its
// size, when the position is stored and lies on the screen (bounds included).
void RestoreDialogPosition(HWND dialog, int16_t* x, int16_t* y);

// Stores the window's top-left corner.
void RememberDialogPosition(HWND dialog, int16_t* x, int16_t* y);

// Shows the record's choices in the controls and disables the blank-page
// controls when no blank page is needed.
void InitMainDialogControls(HWND dialog);

// Checks the blank page the user gave (asking when it is not blank) and that
// the sequence can be delivered, then stores the choices. Returns 0, storing
// nothing, when the user must correct something.
int16_t ReadMainDialogControls(HWND dialog);

// "Append Blank Page": appends a page after the user agreed, proposes it as
// the blank page and disables the button.
void HandleAppendBlankPage(HWND dialog);
