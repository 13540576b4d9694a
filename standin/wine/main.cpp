// FINALE.EXE, the stand-in host under Wine.
//
//   FINALE.EXE --describe [MODULE]
//
// loads the plug-in module (by default dovodiraduroz98.fxt beside the
// executable) and prints what it tells the host about itself: the interface
// version, the menu item and its status.
#include <windows.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "wine_host.h"

namespace {

std::string ModuleBesideExecutable() {
  char path[MAX_PATH] = {};
  GetModuleFileNameA(nullptr, path, sizeof path);
  std::string module = path;
  return module.substr(0, module.find_last_of("\\/") + 1) + "dovodiraduroz98.fxt";
}

int Describe(const std::string& path) {
  winehost::PluginModule module;
  std::string why;
  if (!module.Load(path, &why)) {
    fprintf(stderr, "FINALE.EXE: %s\n", why.c_str());
    return 2;
  }
  printf("version 0x%08X\n", module.Version());
  MenuItemRecord item;
  memset(&item, 0, sizeof item);
  if (module.Enumerate(0, &item) != 0) {
    printf("menu \"%.64s\" \"%.64s\" \"%.64s\"\n", item.menuText, item.description, item.shortName);
  }
  printf("menu status %d\n", module.GetMenuStatus());
  if (!module.Fault().empty()) {
    fprintf(stderr, "FINALE.EXE: %s\n", module.Fault().c_str());
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && strcmp(argv[1], "--describe") == 0 && argc <= 3) {
    return Describe(argc == 3 ? argv[2] : ModuleBesideExecutable());
  }
  fprintf(stderr, "usage: FINALE.EXE --describe [MODULE]\n");
  return 2;
}
