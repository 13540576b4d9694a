// The handlers of the scenario forms, by the file that holds them. The table
// in forms.cpp pairs each form with its handler; a handler is handed only
// statements of its form, so it finds each argument where the form puts it.
#pragma once

#include "forms.h"
#include "scenario.h"

namespace standin {

// document_lines.cpp: the open document and the clipboard, set up before the
// calls and looked at after them.
void NewDocumentLine(LineContext& context, const Statement& s);
void PagesLine(LineContext& context, const Statement& s);
void BlankLine(LineContext& context, const Statement& s);
void TextLine(LineContext& context, const Statement& s);
void GraphicLine(LineContext& context, const Statement& s);
void CountedALine(LineContext& context, const Statement& s);
void CountedBLine(LineContext& context, const Statement& s);
void ItemLine(LineContext& context, const Statement& s);
void MarkerLine(LineContext& context, const Statement& s);
void FaultLine(LineContext& context, const Statement& s);
void ClipboardTextLine(LineContext& context, const Statement& s);
void ClipboardBusyLine(LineContext& context, const Statement& s);
void ExpectClipboardLine(LineContext& context, const Statement& s);
void ExpectPagesLine(LineContext& context, const Statement& s);
void ExpectPageLine(LineContext& context, const Statement& s);
void ExpectPageFlagsLine(LineContext& context, const Statement& s);
void ExpectTextLine(LineContext& context, const Statement& s);
void ExpectGraphicLine(LineContext& context, const Statement& s);
void ExpectPagesChangedLine(LineContext& context, const Statement& s);

// stored_lines.cpp: the stored value, written before the calls and checked
// after them, laid out as stored_record.h states it.
void StoredNoneLine(LineContext& context, const Statement& s);
void StoredBytesLine(LineContext& context, const Statement& s);
void StoredFingerprintLine(LineContext& context, const Statement& s);
void StoredBatchLine(LineContext& context, const Statement& s);
void StoredFieldLine(LineContext& context, const Statement& s);
void ExpectStoredNoneLine(LineContext& context, const Statement& s);
void ExpectStoredSizeLine(LineContext& context, const Statement& s);
void ExpectStoredFingerprintLine(LineContext& context, const Statement& s);
void ExpectStoredBatchLine(LineContext& context, const Statement& s);
void ExpectStoredFieldLine(LineContext& context, const Statement& s);

// plugin_lines.cpp: the host's calls of the plug-in's entry points, and what
// the entry points answer.
void InitLine(LineContext& context, const Statement& s);
void InvokeLine(LineContext& context, const Statement& s);
void TerminateLine(LineContext& context, const Statement& s);
void ReloadLine(LineContext& context, const Statement& s);
void ExpectVersionLine(LineContext& context, const Statement& s);
void ExpectMenuLine(LineContext& context, const Statement& s);

// dialog_steps.cpp: the steps inside `invoke` ... `end`, what opens and what
// the user sees and does in the open dialog.
void DialogStep(StepContext& context, const Statement& s);
void MessageStep(StepContext& context, const Statement& s);
void MessageContainsStep(StepContext& context, const Statement& s);
void ExpectStateStep(StepContext& context, const Statement& s);
void ExpectValueStep(StepContext& context, const Statement& s);
void ExpectSelectedStep(StepContext& context, const Statement& s);
void ExpectLinesStep(StepContext& context, const Statement& s);
void ClickStep(StepContext& context, const Statement& s);
void TypeStep(StepContext& context, const Statement& s);
void SelectStep(StepContext& context, const Statement& s);
void SnapshotStep(StepContext& context, const Statement& s);

}  // namespace standin
