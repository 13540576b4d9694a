#include "sequence/clipboard.h"

#include <cstdint>
#include <cstring>

#include "win32.h"

bool CopyTextToClipboard(const char* text) {
  size_t length = strlen(text);
  // The block's size is a 16-bit quantity.
  if (length >= 0x7fff) return false;
  int16_t size = static_cast<int16_t>(length + 1);

  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, size);
  if (block == nullptr) return false;
  void* bytes = GlobalLock(block);
  if (bytes == nullptr) {
    GlobalFree(block);
    return false;
  }
  memcpy(bytes, text, size);
  GlobalUnlock(block);

  // Emptying a clipboard that another program holds open would fail anyway;
  // stopping first leaves its contents alone.
  if (!OpenClipboard(nullptr)) {
    GlobalFree(block);
    return false;
  }
  if (!EmptyClipboard()) {
    CloseClipboard();
    GlobalFree(block);
    return false;
  }
  // Once the clipboard has taken the block it is the clipboard's.
  bool taken = SetClipboardData(CF_TEXT, block) != nullptr;
  CloseClipboard();
  if (!taken) GlobalFree(block);
  return taken;
}
