// Handing text to the Windows clipboard.
#pragma once

#include <cstdint>

// Replaces the clipboard's contents with the text as CF_TEXT. Returns 1 when
// the clipboard took it; returns 0, with the clipboard's contents as they
// were, when memory could not be had or the clipboard could not be opened
// (another program holds it), and 0 when it refused the text.
int16_t CopyTextToClipboard(const char* text);
