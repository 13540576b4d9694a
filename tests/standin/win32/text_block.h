// A block of global memory that holds a text, as the plug-in makes one for
// the clipboard; for the tests of the stand-in Win32 layer.
#pragma once

#include <cstring>

#include "standin_win32.h"

// Returns a block of `text` and its NUL, as the plug-in makes one; null
// when the machine has no memory for it.
inline HGLOBAL Block(const char* text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, strlen(text) + 1);
  void* bytes = block != nullptr ? GlobalLock(block) : nullptr;
  if (bytes == nullptr) return nullptr;
  memcpy(bytes, text, strlen(text) + 1);
  GlobalUnlock(block);
  return block;
}
