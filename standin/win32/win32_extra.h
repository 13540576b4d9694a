// The Win32 names that the stand-ins use beyond what the plug-in calls: the
// registry's and clipboard's error codes and value types, the messages of a
// dialog's life, the combo box and button messages a dialog sends, and the
// masks of a message box's type. On Windows they come from <windows.h>, as
// everything in win32.h does.
#pragma once

#include "win32.h"

#ifndef _WIN32

// Registry.
#define KEY_QUERY_VALUE 0x0001
#define KEY_SET_VALUE 0x0002
#define REG_NONE 0
#define REG_SZ 1
#define REG_CREATED_NEW_KEY 1
#define REG_OPENED_EXISTING_KEY 2

#define ERROR_FILE_NOT_FOUND 2L
#define ERROR_ACCESS_DENIED 5L
#define ERROR_INVALID_HANDLE 6L
#define ERROR_MORE_DATA 234L

// Dialogs.
typedef intptr_t INT_PTR;
#define WM_DESTROY 0x0002
#define WM_ACTIVATE 0x0006
#define WM_SHOWWINDOW 0x0018
#define WA_ACTIVE 1
#define BST_UNCHECKED 0
#define BST_CHECKED 1
#define CB_GETCURSEL 0x0147
#define CB_SETCURSEL 0x014E
#define CBN_SELCHANGE 1
#define BN_CLICKED 0

// Message boxes.
#define MB_TYPEMASK 0x0000000FL
#define MB_ICONMASK 0x000000F0L
#define IDNO 7

#endif  // _WIN32
