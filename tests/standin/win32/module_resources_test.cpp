// The plug-in's resources in the native build: its module carries its dialog
// templates and version information, as the Windows module does, and the
// stand-in dialog service opens a template of the module that holds the
// dialog procedure, as the host finds it through the module's instance.
#include "module_resources.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "host/host_services.h"
#include "shell/entry_points.h"
#include "standin_fixture.h"
#include "win32_extra.h"

namespace {

// The native plug-in module, loaded as native-host loads it, while the
// object lives.
class LoadedModule {
 public:
  LoadedModule() : handle_(dlopen(BOOKLET_TEST_MODULE, RTLD_NOW | RTLD_LOCAL)) {}
  ~LoadedModule() {
    if (handle_ != nullptr) dlclose(handle_);
  }
  LoadedModule(const LoadedModule&) = delete;
  LoadedModule& operator=(const LoadedModule&) = delete;

  void* Find(const char* name) { return handle_ != nullptr ? dlsym(handle_, name) : nullptr; }

 private:
  void* handle_;
};

TEST(NativeModule, CarriesTheTemplatesAndVersionOfTheWindowsModule) {
  // This program carries the plug-in's resources too.
  int before = standin::ModulesWithResources();
  EXPECT_GE(before, 1);
  auto module = std::make_unique<LoadedModule>();
  void* enumerate = module->Find("FinaleExtensionEnumerate");
  ASSERT_NE(enumerate, nullptr) << BOOKLET_TEST_MODULE;

  standin::DialogTemplate dialog;
  ASSERT_TRUE(standin::LoadDialogTemplate(enumerate, 20128, &dialog));
  EXPECT_EQ(dialog.caption, "Tarvik Booklet Preparation v 1.02a");
  EXPECT_EQ(dialog.controls.size(), 10u);
  ASSERT_TRUE(standin::LoadDialogTemplate(enumerate, 20129, &dialog));
  EXPECT_EQ(dialog.caption, "Batch Selection");
  EXPECT_EQ(dialog.controls.size(), 5u);

  // The menu item and the version information give the same name and
  // version.
  MenuItemRecord item{};
  ASSERT_EQ(reinterpret_cast<decltype(&FinaleExtensionEnumerate)>(enumerate)(0, 0, &item), 1);
  EXPECT_STREQ(item.menuText, "Tarvik &Booklet Preparation [v 1.02a]...");
  const char* script = standin::FindModuleResources(enumerate);
  ASSERT_NE(script, nullptr);
  for (const char* line : {
           "FILEVERSION 1, 2, 0, 0",
           "PRODUCTVERSION 1, 2, 0, 0",
           "VALUE \"FileVersion\", \"1.02a\"",
           "VALUE \"InternalName\", \"dovodiraduroz98\"",
           "VALUE \"OriginalFilename\", \"dovodiraduroz98.so\"",
           "VALUE \"ProductName\", \"Tarvik Booklet Preparation\"",
           "VALUE \"ProductVersion\", \"1.02a\"",
       }) {
    EXPECT_NE(std::string(script).find(line), std::string::npos) << line;
  }

  // Unloaded, the module takes its resources with it.
  EXPECT_EQ(standin::ModulesWithResources(), before + 1);
  module.reset();
  EXPECT_EQ(standin::ModulesWithResources(), before);
}

// A module's resource script is read as a resource compiler reads it: other
// resources, comments and blank lines left aside, line ends of either kind,
// strings written one after the other joined.
TEST(ResourceScript, GivesTheDialogsItHolds) {
  const char script[] =
      "// made by the preprocessor\r\n"
      "LANGUAGE 0, 0\r\n"
      "1 VERSIONINFO\r\n"
      "BEGIN\r\n"
      "  VALUE \"FileVersion\", \"1.02a\"\r\n"
      "END\r\n"
      "20128 DIALOG 19, 46, 217, 107  \r\n"
      "STYLE 0x10C800C8\r\n"
      "CAPTION \"Tarvik Booklet Preparation\" \" v \" \"1.02a\"\r\n"
      "\r\n"
      "FONT 8, \"MS Sans Serif\"\n"
      "BEGIN\n"
      "  // the one control\n"
      "\n"
      "  CONTROL \"&GO!\", 1, \"button\", 0x50010000, 59, 89, 40, 14 \t\n"
      "END\n"
      "20129 DIALOG 162, 67, 191, 125\n"
      "BEGIN\n"
      "END\n";
  std::vector<standin::DialogTemplate> dialogs;
  std::string error;
  ASSERT_TRUE(standin::ParseDialogTemplates(script, &dialogs, &error)) << error;
  ASSERT_EQ(dialogs.size(), 2u);
  const standin::DialogTemplate& main = dialogs[0];
  EXPECT_EQ(main.id, 20128);
  EXPECT_EQ(std::vector<int>({main.x, main.y, main.width, main.height}),
            std::vector<int>({19, 46, 217, 107}));
  EXPECT_EQ(main.style, 0x10C800C8u);
  EXPECT_EQ(main.caption, "Tarvik Booklet Preparation v 1.02a");
  EXPECT_EQ(main.pointSize, 8);
  EXPECT_EQ(main.font, "MS Sans Serif");
  ASSERT_EQ(main.controls.size(), 1u);
  const standin::ControlTemplate& go = main.controls[0];
  EXPECT_EQ(go.text, "&GO!");
  EXPECT_EQ(go.id, 1);
  EXPECT_EQ(go.className, "BUTTON");
  EXPECT_EQ(go.style, 0x50010000u);
  EXPECT_EQ(std::vector<int>({go.x, go.y, go.width, go.height}),
            std::vector<int>({59, 89, 40, 14}));
  EXPECT_EQ(dialogs[1].id, 20129);
  EXPECT_TRUE(dialogs[1].controls.empty());
}

TEST(ResourceScript, NamesTheLineItCannotRead) {
  struct Case {
    const char* script;
    const char* error;
  };
  const Case cases[] = {
      {"20128 DIALOG 1, 2, 3\n", "resource script line 1: a dialog needs x, y, width, height"},
      // Names are the preprocessor's to resolve.
      {"\nIDD_MAIN DIALOG 1, 2, 3, 4\n", "resource script line 2: unknown dialog id IDD_MAIN"},
      {"1 DIALOG 1, 2, 3, 4\nSTYLE WS_CHILD\nEND\n",
       "resource script line 2: STYLE takes a number"},
      {"1 DIALOG 1, 2, 3, 4\nCAPTION Untitled\nEND\n",
       "resource script line 2: CAPTION takes a string"},
      {"1 DIALOG 1, 2, 3, 4\nCAPTION \"Untitled\" v1\nEND\n",
       "resource script line 2: CAPTION takes a string"},
      {"1 DIALOG 1, 2, 3, 4\nBEGIN\n  CONTROL \"OK\", 1, \"BUTTON\", 0, 1, 2, 3\nEND\n",
       "resource script line 3: CONTROL takes text, id, class, style, x, y, width, height"},
      {"1 DIALOG 1, 2, 3, 4\nMENU 5\nEND\n", "resource script line 2: cannot read 'MENU 5'"},
      {"1 DIALOG 1, 2, 3, 4\nBEGIN\n", "resource script line 2: a dialog has no END"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    std::vector<standin::DialogTemplate> dialogs;
    std::string error;
    EXPECT_FALSE(standin::ParseDialogTemplates(c.script, &dialogs, &error));
    EXPECT_EQ(error, c.error);
  }
}

// The messages that NotingProcedure was sent.
std::vector<UINT> noted;

// A dialog procedure of this program, which links the plug-in's code and so
// carries its resources: notes each message and ends the dialog at once.
int16_t WINAPI NotingProcedure(HWND dialog, UINT message, WPARAM, LPARAM, LPARAM) {
  noted.push_back(message);
  if (message != WM_INITDIALOG) return 0;
  HostEndDialog(dialog);
  return 1;
}

using DialogService = FreshStandins;

TEST_F(DialogService, OpensATemplateOfTheModuleThatHoldsTheProcedure) {
  struct Case {
    const char* what;
    HostDialogProc proc;
    uint32_t id;
    int32_t result;
  };
  const Case cases[] = {
      {"the main dialog of this program", NotingProcedure, 20128, 1},
      {"the batch dialog of this program", NotingProcedure, 20129, 1},
      {"a template that the module does not carry", NotingProcedure, 20130, -1},
      // getpid lives in the C library, which carries no templates. It is
      // never called; if it were, it would do no harm.
      {"a module without resources",
       reinterpret_cast<HostDialogProc>(reinterpret_cast<void (*)()>(&getpid)), 20128, -1},
      {"no procedure", nullptr, 20128, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    noted.clear();
    EXPECT_EQ(HostDialogBox(c.id, c.proc, 0, 1, 0), c.result);
    // A dialog that opens lives its whole life: made, ended at once, gone.
    const std::vector<UINT> life = {WM_INITDIALOG, WM_DESTROY};
    EXPECT_EQ(noted, c.result == 1 ? life : std::vector<UINT>{});
  }
}

}  // namespace
