// Dialog templates, read from a module's resource script, so that the native
// stand-in host builds the plug-in's dialogs from the very templates that go
// into the Windows module.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace standin {

struct ControlTemplate {
  std::string text;
  int id = 0;
  std::string className;  // upper case: BUTTON, EDIT, COMBOBOX, STATIC
  uint32_t style = 0;
  int x = 0, y = 0, width = 0, height = 0;
};

struct DialogTemplate {
  int id = 0;
  int x = 0, y = 0, width = 0, height = 0;
  uint32_t style = 0;
  std::string caption;
  int pointSize = 0;
  std::string font;
  std::vector<ControlTemplate> controls;
};

// Reads the DIALOG blocks of a preprocessed resource script (numbers, not
// names; adjacent strings are joined, as a resource compiler joins them).
// Returns false with a message naming the line when the script holds
// something it cannot read.
bool ParseDialogTemplates(const std::string& script, std::vector<DialogTemplate>* dialogs,
                          std::string* error);

// Loads the dialog template `id` of the loaded module that holds `address`
// (the dialog procedure, say), as DialogBoxParam finds a template through
// the module's instance. Returns false, leaving *dialog alone, when that
// module carries no such template.
bool LoadDialogTemplate(const void* address, int id, DialogTemplate* dialog);

}  // namespace standin
