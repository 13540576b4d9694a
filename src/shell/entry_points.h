// The six functions that the host calls, exported by name.
#pragma once

#include <cstdint>

#include "win32.h"

// The host's record for one menu item, filled by FinaleExtensionEnumerate.
struct MenuItemRecord {
  char menuText[64];
  char description[64];
  char shortName[64];
  int16_t reserved1;
  int16_t reserved2;
};
static_assert(sizeof(MenuItemRecord) == 196);

constexpr uint32_t kInterfaceVersion = 0x03800000;

extern "C" {

// Returns the interface version the plug-in speaks.
uint32_t WINAPI FinaleExtensionVersion(uint32_t unused);
// Loads the settings. Returns 1.
int16_t WINAPI FinaleExtensionInit(uint32_t unused1, uint32_t unused2);
// Fills the record of menu item `index` (read from the low 16 bits). Returns
// 1 when it was filled, 0 when there is no such item.
int16_t WINAPI FinaleExtensionEnumerate(uint32_t unused, uint32_t index, MenuItemRecord* record);
// Returns 1: the menu item is always available.
int16_t WINAPI FinaleExtensionGetMenuStatus(uint32_t unused);
// Carries out the menu item. Returns 1.
int16_t WINAPI FinaleExtensionInvoke(uint32_t invocation, uint32_t unused1, uint32_t unused2,
                                     uint32_t unused3);
// Saves the settings. Returns the registry status, 0 when they were saved.
LONG WINAPI FinaleExtensionTerminate(uint32_t unused);

}  // extern "C"
