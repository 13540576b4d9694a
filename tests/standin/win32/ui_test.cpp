// The reset of the stand-in Win32 layer between tests: nothing of one test
// is left for the next, neither the user in front of the screen, the screen's
// size, the registry and its faults, nor the clipboard and its faults.
#include <gtest/gtest.h>

#include <string>

#include "dialog_window.h"
#include "standin_fixture.h"
#include "text_block.h"
#include "user.h"

namespace {

using StandinReset = FreshStandins;

constexpr char kKey[] = "Software\\StandinTest";

class Watcher : public standin::User {
 public:
  void UseDialog(standin::DialogDriver&) override {}
  int AnswerMessageBox(const std::string&, const std::string&, unsigned) override { return IDYES; }
};

TEST_F(StandinReset, ResetLeavesNothingForTheNextTest) {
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
