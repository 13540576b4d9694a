// Handing text to the Windows clipboard.
#pragma once

// Replaces the clipboard's contents with the text as CF_TEXT. Returns true
// when the clipboard took it; returns false, with the clipboard's contents
// as they were, when memory could not be had or the clipboard could not be
// opened (another program holds it), and false when it refused the text.
// A text of 32767 characters or more is refused too: the block's size is a
// 16-bit quantity.
bool CopyTextToClipboard(const char* text);
