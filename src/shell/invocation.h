// What happens each time the user picks the plug-in's menu item.
#pragma once

#include <cstdint>

#include "booklet_settings.h"

// With batches pending for the document that is still open, offers the next
// batch; otherwise, or when the user asks there for a new sequence, looks at
// the document afresh and opens the main dialog. The host's invocation
// argument is handed on to the dialogs.
void RunInvocation(uint32_t invocation, BookletSettings* settings);
