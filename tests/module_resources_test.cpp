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

namespace {

// The native plug-in module, loaded as `booklet run` loads it, while the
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
    EXPECT_EQ(HostDialogBox(c.id, c.proc, 0, 0, 0), c.result);
    EXPECT_EQ(noted, c.result == 1 ? std::vector<UINT>{WM_INITDIALOG} : std::vector<UINT>{});
  }
}

}  // namespace
