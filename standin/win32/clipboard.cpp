// Global memory blocks and the clipboard, kept in memory.
//
// As on Windows: a block belongs to whoever allocated it until the clipboard
// accepts it; the clipboard frees what it holds when it is emptied; only the
// one who opened the clipboard may empty it or set data; while another
// program holds it open, opening fails.
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "standin_win32.h"

namespace {

// Simulates Win32 global memory blocks and the clipboard inside the process, so that a plug-in's
// copy and paste can run without Windows. Each HGLOBAL is a number taken from Memory::nextHandle
// that keys a Block in Memory::blocks, and GlobalLock hands out that block's vector storage.
// SetClipboardData moves a block into Clipboard::formats and marks it ownedByClipboard, after
// which GlobalFree refuses it and counts a misuse. EmptyClipboard, a later SetClipboardData of the
// same format, SetClipboardText and ResetClipboard free what the clipboard holds. The standin
// functions let tests make calls fail, preset or read the text, and count live blocks and misuses.
struct Block {
  std::vector<uint8_t> bytes;
  int locks = 0;
  bool ownedByClipboard = false;
};

// nextHandle only grows, by 8 for each block, until ResetClipboard restores it. misuses counts
// locks and frees of unknown handles, and frees of blocks the clipboard owns.
struct Memory {
  std::map<uintptr_t, std::unique_ptr<Block>> blocks;
  uintptr_t nextHandle = 0x10000;
  standin::GlobalFault fault = standin::GlobalFault::kNone;
  int misuses = 0;
};

// Only tests set heldByOther, refusesData and refusesToEmpty. formats maps each clipboard format
// to the one block the clipboard owns for it.
struct Clipboard {
  bool heldByOther = false;
  bool openByUs = false;
  bool refusesData = false;
  bool refusesToEmpty = false;
  std::map<UINT, HGLOBAL> formats;
};

// A function-local static, so the state is built on first use and every call in the process shares
// it.
Memory& Blocks() {
  static Memory memory;
  return memory;
}

Clipboard& Board() {
  static Clipboard clipboard;
  return clipboard;
}

Block* Find(HGLOBAL handle) {
  auto it = Blocks().blocks.find(reinterpret_cast<uintptr_t>(handle));
  return it == Blocks().blocks.end() ? nullptr : it->second.get();
}

// New blocks start zero-filled. For example, the first allocation gets the starting nextHandle,
// and the next one gets that value plus 8.
HGLOBAL NewBlock(size_t bytes) {
  uintptr_t id = Blocks().nextHandle;
  Blocks().nextHandle += 8;
  auto block = std::make_unique<Block>();
  block->bytes.assign(bytes, 0);
  Blocks().blocks[id] = std::move(block);
  return reinterpret_cast<HGLOBAL>(id);
}

void Release(HGLOBAL handle) { Blocks().blocks.erase(reinterpret_cast<uintptr_t>(handle)); }

// Frees every block the clipboard holds, whatever its lock count, and leaves no formats.
void ReleaseContents() {
  for (auto& [format, handle] : Board().formats) Release(handle);
  Board().formats.clear();
}

}  // namespace

HGLOBAL WINAPI GlobalAlloc(UINT, SIZE_T bytes) {
  if (Blocks().fault == standin::GlobalFault::kAllocFails) return nullptr;
  return NewBlock(bytes);
}

LPVOID WINAPI GlobalLock(HGLOBAL handle) {
  Block* block = Find(handle);
  if (block == nullptr) {
    ++Blocks().misuses;
    return nullptr;
  }
  // The handle is looked up before the fault is checked, so an unknown handle still counts as a
  // misuse while locks are made to fail.
  if (Blocks().fault == standin::GlobalFault::kLockFails) return nullptr;
  // A block of no bytes has no memory to lock.
  if (block->bytes.empty()) return nullptr;
  ++block->locks;
  return block->bytes.data();
}

BOOL WINAPI GlobalUnlock(HGLOBAL handle) {
  Block* block = Find(handle);
  if (block == nullptr || block->locks == 0) return FALSE;
  --block->locks;
  // Returns TRUE while the block stays locked and FALSE once the count reaches zero. For example,
  // after two locks the first unlock gives TRUE and the second gives FALSE.
  return block->locks > 0;
}

HGLOBAL WINAPI GlobalFree(HGLOBAL handle) {
  Block* block = Find(handle);
  // A block the clipboard accepted no longer belongs to the caller. The handle comes back, as it
  // does from a failed GlobalFree, and the misuse is counted.
  if (block == nullptr || block->ownedByClipboard) {
    ++Blocks().misuses;
    return handle;
  }
  Release(handle);
  return nullptr;
}

BOOL WINAPI OpenClipboard(HWND) {
  if (Board().heldByOther) return FALSE;
  Board().openByUs = true;
  return TRUE;
}

BOOL WINAPI EmptyClipboard(void) {
  if (!Board().openByUs || Board().refusesToEmpty) return FALSE;
  ReleaseContents();
  return TRUE;
}

HANDLE WINAPI SetClipboardData(UINT format, HANDLE data) {
  if (!Board().openByUs || Board().refusesData) return nullptr;
  Block* block = Find(data);
  // An unknown block, or one the clipboard already owns, is refused before any existing data of
  // this format is freed.
  if (block == nullptr || block->ownedByClipboard) return nullptr;
  auto it = Board().formats.find(format);
  // Replacing a format frees the block that held it before.
  if (it != Board().formats.end()) Release(it->second);
  block->ownedByClipboard = true;
  Board().formats[format] = data;
  return data;
}

BOOL WINAPI CloseClipboard(void) {
  if (!Board().openByUs) return FALSE;
  Board().openByUs = false;
  return TRUE;
}

namespace standin {

void ResetClipboard() {
  ReleaseContents();
  // Resetting Memory drops every remaining block, whether the plug-in or the clipboard owns it,
  // and restarts handles from the first value.
  Board() = Clipboard{};
  Blocks() = Memory{};
}

void SetClipboardHeldByOtherProgram(bool held) {
  Board().heldByOther = held;
  // The other program's hold ends ours, as far as anyone could tell.
  if (held) Board().openByUs = false;
}

void SetClipboardRefusesData(bool refuses) { Board().refusesData = refuses; }

void SetClipboardRefusesToEmpty(bool refuses) { Board().refusesToEmpty = refuses; }

bool ClipboardLeftOpen() { return Board().openByUs; }

void SetClipboardText(const std::string& text) {
  ReleaseContents();
  // The block holds the text plus its NUL, so ClipboardTextBlockSize reports 6 for "hello".
  HGLOBAL handle = NewBlock(text.size() + 1);
  Block* block = Find(handle);
  memcpy(block->bytes.data(), text.c_str(), text.size() + 1);
  block->ownedByClipboard = true;
  Board().formats[CF_TEXT] = handle;
}

bool ReadClipboardText(std::string* text) {
  auto it = Board().formats.find(CF_TEXT);
  if (it == Board().formats.end()) return false;
  const std::vector<uint8_t>& bytes = Find(it->second)->bytes;
  const uint8_t* end = static_cast<const uint8_t*>(memchr(bytes.data(), 0, bytes.size()));
  // Reading stops at the first NUL; a block with no NUL is read whole.
  size_t length = end == nullptr ? bytes.size() : static_cast<size_t>(end - bytes.data());
  text->assign(reinterpret_cast<const char*>(bytes.data()), length);
  return true;
}

size_t ClipboardTextBlockSize() {
  auto it = Board().formats.find(CF_TEXT);
  return it == Board().formats.end() ? 0 : Find(it->second)->bytes.size();
}

void SetGlobalMemoryFault(GlobalFault fault) { Blocks().fault = fault; }

int LiveGlobalBlocks() {
  int live = 0;
  // Only blocks the caller still owns count as live, so a block drops out of the count once
  // SetClipboardData succeeds.
  for (auto& [id, block] : Blocks().blocks) live += block->ownedByClipboard ? 0 : 1;
  return live;
}

int GlobalMisuses() { return Blocks().misuses; }

}  // namespace standin
