// Loading and saving the settings record in the current user's registry.
#pragma once

#include "booklet_settings.h"
#include "shell/settings_location.h"
#include "win32.h"

// Sets the four fields that have defaults: single pass, no blank page, no
// batches pending, pairs forwards. Every other field is left as it is. A null
// record is ignored.
void ResetSettings(BookletSettings* settings);

// Applies the defaults, then reads the stored value over the whole record.
// A stored value that is not exactly the record's size is ignored, and a
// batch state that the record cannot hold is not trusted (batchesPending is
// cleared). Returns the registry status of opening or reading.
LONG LoadSettings(BookletSettings* settings);

// Writes the whole record as the stored value. Returns 0 when the key was
// created, written and closed, otherwise the first registry error.
LONG SaveSettings(const BookletSettings* settings);

// Returns true when the batch state of a record with batches pending is one the
// record can hold: 1..15 batches, the current batch among them, and every one
// of them terminated inside its slot. A record without batches pending
// passes.
bool BatchStateIsSound(const BookletSettings& settings);
