// The native stand-in Win32 layer itself: the failures of the calls that the
// plug-in relies on, as Windows gives them, and a reset that leaves nothing
// of one test to the next.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "dialog_window.h"
#include "standin_fixture.h"
#include "user.h"

namespace {

using StandinMachine = FreshStandins;

constexpr char kKey[] = "Software\\StandinTest";

TEST_F(StandinMachine, RegistryQueriesFailAsWindowsDoes) {
  standin::WriteRegistryValue(kKey, "value", REG_BINARY, {1, 2, 3, 4});
  struct Case {
    const char* name;
    REGSAM access;  // the key is opened with this
    DWORD room;     // the caller's buffer
    LONG status;
    DWORD sizeAfter;
    bool copied;
  };
  const Case cases[] = {
      /* name                  access           room status                sizeAfter copied */
      {"room for it", KEY_READ, 4, ERROR_SUCCESS, 4, true},
      {"more room than needed", KEY_READ, 8, ERROR_SUCCESS, 4, true},
      {"too little room", KEY_READ, 3, ERROR_MORE_DATA, 4, false},
      {"no room", KEY_READ, 0, ERROR_MORE_DATA, 4, false},
      {"opened only to write", KEY_WRITE, 8, ERROR_ACCESS_DENIED, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, c.access, &key), ERROR_SUCCESS);
    uint8_t buffer[8];
    memset(buffer, 0xde, sizeof buffer);
    DWORD size = c.room;
    EXPECT_EQ(RegQueryValueExA(key, "value", nullptr, nullptr, buffer, &size), c.status);
    EXPECT_EQ(size, c.sizeAfter);
    const uint8_t value[] = {1, 2, 3, 4};
    EXPECT_EQ(memcmp(buffer, value, sizeof value) == 0, c.copied);
    // Whatever was not copied is left alone.
    for (size_t i = c.copied ? 4 : 0; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xde) << i;
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

// Returns a block of `text` and its NUL, as the plug-in makes one; null
// when the machine has no memory for it.
HGLOBAL Block(const char* text) {
  HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE | GMEM_DDESHARE, strlen(text) + 1);
  void* bytes = block != nullptr ? GlobalLock(block) : nullptr;
  if (bytes == nullptr) return nullptr;
  memcpy(bytes, text, strlen(text) + 1);
  GlobalUnlock(block);
  return block;
}

TEST_F(StandinMachine, TheClipboardServesOnlyWhoeverOpenedIt) {
  HGLOBAL block = Block("1,2");
  // Not opened: nothing can be emptied or set, and the block stays ours.
  EXPECT_FALSE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), nullptr);
  EXPECT_FALSE(CloseClipboard());
  EXPECT_EQ(GlobalFree(block), nullptr);
  EXPECT_EQ(standin::GlobalMisuses(), 0);

  // Held by another program: it cannot be opened.
  standin::SetClipboardHeldByOtherProgram(true);
  EXPECT_FALSE(OpenClipboard(nullptr));
  EXPECT_FALSE(standin::ClipboardLeftOpen());
  standin::SetClipboardHeldByOtherProgram(false);

  // Once the clipboard has a block, the block is the clipboard's to free.
  block = Block("3,4");
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(standin::ClipboardLeftOpen());
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
  EXPECT_FALSE(standin::ClipboardLeftOpen());
  EXPECT_EQ(GlobalFree(block), block);
  EXPECT_EQ(standin::GlobalMisuses(), 1);
  std::string text;
  ASSERT_TRUE(standin::ReadClipboardText(&text));
  EXPECT_EQ(text, "3,4");
}

class Watcher : public standin::User {
 public:
  void UseDialog(standin::DialogDriver&) override {}
  int AnswerMessageBox(const std::string&, const std::string&, unsigned) override { return IDYES; }
};

TEST_F(StandinMachine, ResetLeavesNothingForTheNextTest) {
  Watcher watcher;
  standin::SetUser(&watcher);
  standin::SetScreenSize(640, 480);
  standin::WriteRegistryValue(kKey, "value", REG_BINARY, {1});
  standin::SetRegistryFault(standin::RegistryFault::kCannotCreate);
  standin::SetClipboardText("left behind");
  standin::SetClipboardHeldByOtherProgram(true);
  standin::SetClipboardRefusesToEmpty(true);
  standin::SetClipboardRefusesData(true);
  standin::SetGlobalMemoryFault(standin::GlobalFault::kAllocFails);

  standin::ResetWin32();

  // Nobody in front of the screen: a message box cannot be shown.
  EXPECT_EQ(MessageBoxA(nullptr, "text", "caption", MB_OK), 0);
  EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1024);
  EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 768);
  EXPECT_FALSE(standin::ReadRegistryValue(kKey, "value", nullptr));
  HKEY key = nullptr;
  EXPECT_EQ(
      RegCreateKeyExA(HKEY_CURRENT_USER, kKey, 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
      ERROR_SUCCESS);
  RegCloseKey(key);
  std::string text;
  EXPECT_FALSE(standin::ReadClipboardText(&text));
  HGLOBAL block = Block("5,6");
  ASSERT_NE(block, nullptr);
  ASSERT_TRUE(OpenClipboard(nullptr));
  EXPECT_TRUE(EmptyClipboard());
  EXPECT_EQ(SetClipboardData(CF_TEXT, block), block);
  EXPECT_TRUE(CloseClipboard());
}

}  // namespace
