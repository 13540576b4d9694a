// Resources of a native module, as the native stand-in Win32 layer keeps
// them. On Windows a module carries its dialog templates in its resource
// section, and DialogBoxParam finds them through the module's instance. A
// native module carries its resource script, preprocessed, as the text of one
// ModuleResources object (the build makes it: booklet_add_native_resources in
// cmake/plugin-module.cmake); the object hands the text to this layer when the
// module is loaded and takes it back when the module is unloaded. A program
// that carries resources itself is a module as well, as an .exe is.
#pragma once

namespace standin {

class ModuleResources {
 public:
  // `script` is the module's resource script; it lives in the module, and
  // the module that holds it is the one whose resources these are.
  explicit ModuleResources(const char* script);
  ~ModuleResources();
  ModuleResources(const ModuleResources&) = delete;
  ModuleResources& operator=(const ModuleResources&) = delete;

 private:
  const char* script_;
};

// Returns the resource script of the loaded module that holds `address` (code
// or data of that module), or null when that module carries none.
const char* FindModuleResources(const void* address);

// Returns how many loaded modules carry resources: after a module is
// unloaded, its resources must be gone.
int ModulesWithResources();

}  // namespace standin
