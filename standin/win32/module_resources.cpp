#include "module_resources.h"

#include <dlfcn.h>

#include <algorithm>
#include <vector>

namespace standin {
namespace {

struct LoadedResources {
  const void* moduleBase;
  const char* script;
};

// The resources of the modules loaded now. Never destroyed: a module's
// objects may hand theirs back after this library's own objects are gone.
std::vector<LoadedResources>& Loaded() {
  static auto* loaded = new std::vector<LoadedResources>;
  return *loaded;
}

// Returns where the module that holds `address` is loaded, or null.
const void* ModuleBase(const void* address) {
  Dl_info info;
  if (address == nullptr || dladdr(address, &info) == 0) return nullptr;
  return info.dli_fbase;
}

}  // namespace

ModuleResources::ModuleResources(const char* script) : script_(script) {
  Loaded().push_back({ModuleBase(script), script});
}

ModuleResources::~ModuleResources() {
  std::vector<LoadedResources>& loaded = Loaded();
  loaded.erase(std::remove_if(loaded.begin(), loaded.end(),
                              [&](const LoadedResources& r) { return r.script == script_; }),
               loaded.end());
}

const char* FindModuleResources(const void* address) {
  const void* base = ModuleBase(address);
  if (base == nullptr) return nullptr;
  for (const LoadedResources& resources : Loaded()) {
    if (resources.moduleBase == base) return resources.script;
  }
  return nullptr;
}

int ModulesWithResources() { return static_cast<int>(Loaded().size()); }

}  // namespace standin
