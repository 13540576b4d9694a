// The words of the plug-in's refusal of a document whose sequence cannot
// be handed out: shown in a message box by ShowSequenceTooLong
// (dialogs/messages.h), and printed by the `booklet` command. Platform-free:
// no Win32 here.
#pragma once

#include "booklet_settings.h"

extern const char kSequenceTooLongCaption[];

// Returns the refusal's text for the document of `settings`. It fits the
// case: it advises two duplex passes only to a single pass when both duplex
// passes would fit.
const char* SequenceTooLongText(const BookletSettings& settings);
