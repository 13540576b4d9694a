#include "shell/entry_points.h"

#include <cstring>

#include "booklet_settings.h"
#include "plugin_identity.h"
#include "shell/invocation.h"
#include "shell/settings.h"

namespace {

// The one record the plug-in keeps; all zero until the host initialises us.
BookletSettings settings;

// Fills a text field the way a bounded copy does: the text, then zero bytes
// up to the end of the field.
void FillField(char (&field)[64], const char* text) { strncpy(field, text, sizeof field); }

}  // namespace

uint32_t WINAPI FinaleExtensionVersion(uint32_t) { return kInterfaceVersion; }

int16_t WINAPI FinaleExtensionInit(uint32_t, uint32_t) {
  LoadSettings(&settings);
  return 1;
}

int16_t WINAPI FinaleExtensionEnumerate(uint32_t, uint32_t index, MenuItemRecord* record) {
  // There is one menu item; a negative index is taken as that one.
  if (static_cast<int16_t>(index & 0xffff) >= 1 || record == nullptr) return 0;
  FillField(record->menuText, PLUGIN_MENU_NAME " [v " PLUGIN_VERSION "]...");
  FillField(record->description, "Booklet preparation");
  FillField(record->shortName, "Tarvik Booklet Prep.");
  record->reserved1 = 0;
  record->reserved2 = 0;
  return 1;
}

int16_t WINAPI FinaleExtensionGetMenuStatus(uint32_t) { return 1; }

int16_t WINAPI FinaleExtensionInvoke(uint32_t invocation, uint32_t, uint32_t, uint32_t) {
  RunInvocation(invocation, &settings);
  return 1;
}

LONG WINAPI FinaleExtensionTerminate(uint32_t) { return SaveSettings(&settings); }
