// Loading the plug-in module and calling its entry points.
#include <windows.h>

#include <string>

#include "host_internal.h"
#include "standin_document.h"
#include "wine_host.h"

// CallMeasuringStack (cdecl): pushes the arguments, calls, and measures how
// far the stack pointer moved back; then puts the stack right whatever the
// callee did, so that the host survives a callee of the wrong convention.
asm(R"(
    .text
    .globl _CallMeasuringStack
_CallMeasuringStack:
    pushl %ebp
    movl %esp, %ebp
    pushl %esi
    pushl %edi
    movl 12(%ebp), %esi
    movl 16(%ebp), %ecx
    movl %esp, %edi
1:  testl %ecx, %ecx
    jz 2f
    pushl -4(%esi,%ecx,4)
    decl %ecx
    jmp 1b
2:  call *8(%ebp)
    movl %edi, %ecx
    subl %esp, %ecx
    movl 20(%ebp), %edx
    movl %ecx, (%edx)
    movl %edi, %esp
    popl %edi
    popl %esi
    popl %ebp
    ret
)");

namespace winehost {
namespace {

// The enum values index both kEntryNames and entries_, so the two lists must keep the same order.
enum Entry { kVersion, kInit, kEnumerate, kGetMenuStatus, kInvoke, kTerminate };
constexpr const char* kEntryNames[] = {"FinaleExtensionVersion",   "FinaleExtensionInit",
                                       "FinaleExtensionEnumerate", "FinaleExtensionGetMenuStatus",
                                       "FinaleExtensionInvoke",    "FinaleExtensionTerminate"};

}  // namespace

// The executable's own path is cut after its last separator; with no separator, npos plus one is 0
// and only the name is returned.
std::string BesideExecutable(const std::string& name) {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string own = path;
  return own.substr(0, own.find_last_of("\\/") + 1) + name;
}

namespace internal {
void NoteFault(const std::string& what) { standin::NoteBreach(what); }
}  // namespace internal

// Unloading first means a failed load leaves no module loaded rather than the previous one.
bool PluginModule::Load(const std::string& path, std::string* why) {
  Unload();
  HMODULE module = LoadLibraryA(path.c_str());
  if (module == nullptr) {
    *why = "cannot load " + path + " (error " + std::to_string(GetLastError()) + ")";
    return false;
  }
  // All six names must resolve; the first one missing frees the library and is named in why.
  for (int i = 0; i < 6; ++i) {
    entries_[i] = reinterpret_cast<const void*>(GetProcAddress(module, kEntryNames[i]));
    if (entries_[i] == nullptr) {
      *why = path + " does not export " + kEntryNames[i];
      FreeLibrary(module);
      return false;
    }
  }
  // handle_ is set only after every entry resolved, so a held handle always comes with six usable
  // entries.
  handle_ = module;
  // The clipboard imports are pointed at the new module here, and at null again in Unload.
  internal::ClipboardImportsFollow(module);
  return true;
}

void PluginModule::Unload() {
  if (handle_ == nullptr) return;
  FreeLibrary(static_cast<HMODULE>(handle_));
  handle_ = nullptr;
  internal::ClipboardImportsFollow(nullptr);
}

const std::string& PluginModule::Fault() const { return standin::FirstBreach(); }

// left counts the bytes the callee did not pop. A stdcall entry pops its own arguments, giving 0;
// a cdecl entry with two arguments leaves 8. Either way the stack is restored and the result is
// returned.
uint32_t PluginModule::Call(int entry, std::initializer_list<uint32_t> arguments) {
  int32_t left = 0;
  uint32_t result = internal::CallMeasuringStack(entries_[entry], arguments.begin(),
                                                 static_cast<uint32_t>(arguments.size()), &left);
  if (left != 0) {
    internal::NoteFault(std::string(kEntryNames[entry]) + " left " + std::to_string(left) +
                        " bytes of arguments on the stack");
  }
  return result;
}

uint32_t PluginModule::Version(uint32_t unused) { return Call(kVersion, {unused}); }

int16_t PluginModule::Init(uint32_t unused1, uint32_t unused2) {
  return static_cast<int16_t>(Call(kInit, {unused1, unused2}));
}

int16_t PluginModule::Enumerate(uint32_t unused, uint32_t index,
                                standin::MenuItemRecord* record) {
  // The record pointer travels as a 32-bit argument, like every other argument pushed by
  // CallMeasuringStack.
  return static_cast<int16_t>(
      Call(kEnumerate, {unused, index, reinterpret_cast<uint32_t>(record)}));
}

int16_t PluginModule::GetMenuStatus(uint32_t unused) {
  return static_cast<int16_t>(Call(kGetMenuStatus, {unused}));
}

int16_t PluginModule::Invoke(uint32_t invocation, uint32_t unused1, uint32_t unused2,
                             uint32_t unused3) {
  int16_t result;
  {
    // The inner scope ends the guard before CallReturned runs.
    Guard guard("the plug-in's invocation");
    result = static_cast<int16_t>(Call(kInvoke, {invocation, unused1, unused2, unused3}));
  }
  internal::CallReturned();
  return result;
}

LONG PluginModule::Terminate(uint32_t unused) {
  return static_cast<LONG>(Call(kTerminate, {unused}));
}

}  // namespace winehost
