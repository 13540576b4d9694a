// The plug-in's dialog templates, read from its resource script, so that
// the native stand-in host builds its dialogs from the very templates that
// go into the Windows module.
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

// Reads the DIALOG blocks of a resource script; names are resolved with the
// #define lines of `header`. Returns false with a message naming the line
// when the script holds something it cannot read.
bool ParseDialogTemplates(const std::string& script, const std::string& header,
                          std::vector<DialogTemplate>* dialogs, std::string* error);

// Returns the plug-in's template `id`, or null when it has none.
const DialogTemplate* FindDialogTemplate(int id);

}  // namespace standin
