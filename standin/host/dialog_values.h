// The host's dialog value services (57 reads, 58 sets), as the host defines
// them: what their kind argument names, and the states a two-state button
// takes. Both stand-in hosts serve them from here.
#pragma once

#include <cstdint>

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

}  // namespace standin
