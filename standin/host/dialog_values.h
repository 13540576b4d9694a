// The host's dialog value services (57 reads, 58 sets), as the host defines
// them: what their kind argument names, and the states a two-state button
// takes. Both stand-in hosts serve them from here.
#pragma once

#include <cctype>
#include <cstdint>
#include <string>

namespace standin {

// The kind argument of the value services.
enum class DialogValue : uint32_t {
  kListSelection = 0,  // a drop-down list's selected line, counted from 1; 0 none
  kCheckBox = 1,       // a check box: 1 ticked, 0 not
  kRadioButton = 2,    // a radio button: 1 selected, 0 not
  kEditNumber = 3,     // an edit field's number
};

// A check box or radio button of the plug-in's templates has two states, and
// the host sets it only to one of them: 0 or 1. Any other value is refused
// (the service returns 0 and the button stays as it was). A two-state button
// itself would take 2 (BST_INDETERMINATE, a third state that only
// three-state buttons have) and anything larger as ticked, so a host that
// passed them on would hide the caller's mistake.
inline bool IsButtonState(int32_t value) { return value == 0 || value == 1; }

// The control that a value call names, as the host tells it by the
// control's window class and button style. Each kind of value belongs to one
// kind of control: a list's selection, a check box's or a radio button's
// state, an edit field's number.
enum class ControlKind { kList, kCheckBox, kRadioButton, kEdit, kOther };

// Returns the kind of a control of window class `className` (in any case:
// "Button" or "BUTTON") with window style `style`.
inline ControlKind KindOfControl(std::string className, uint32_t style) {
  for (char& c : className) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  if (className == "COMBOBOX") return ControlKind::kList;
  if (className == "EDIT") return ControlKind::kEdit;
  if (className != "BUTTON") return ControlKind::kOther;
  switch (style & 0x0F) {  // the button type
    case 0x02:             // a check box
    case 0x03:             // an automatic check box
      return ControlKind::kCheckBox;
    case 0x04:  // a radio button
    case 0x09:  // an automatic radio button
      return ControlKind::kRadioButton;
    default:
      return ControlKind::kOther;
  }
}

// Returns what is wrong with a call of the value service `service` (its
// name) for control `id`, a control of kind `control`, with the value kind
// `kind`; empty when the kind is the one the host takes for that control.
inline std::string DialogValueBreach(const char* service, uint32_t id, uint32_t kind,
                                     ControlKind control) {
  struct Expected {
    ControlKind control;
    DialogValue kind;
    const char* name;
  };
  static const Expected kExpected[] = {
      {ControlKind::kList, DialogValue::kListSelection, "a drop-down list"},
      {ControlKind::kCheckBox, DialogValue::kCheckBox, "a check box"},
      {ControlKind::kRadioButton, DialogValue::kRadioButton, "a radio button"},
      {ControlKind::kEdit, DialogValue::kEditNumber, "an edit field"},
  };
  std::string what = std::string(service) + " of control " + std::to_string(id) + ", ";
  for (const Expected& expected : kExpected) {
    if (expected.control != control) continue;
    if (static_cast<DialogValue>(kind) == expected.kind) return "";
    return what + expected.name + ", was given kind " + std::to_string(kind) + " (the host takes " +
           std::to_string(static_cast<uint32_t>(expected.kind)) + ")";
  }
  return what + "which holds no value, was given kind " + std::to_string(kind);
}

}  // namespace standin
