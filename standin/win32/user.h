// The person in front of the screen, as a stand-in host sees them: someone
// who handles the dialogs the plug-in opens and answers its message boxes.
// Both stand-in hosts (the native one and FINALE.EXE under Wine) hand their
// open dialogs to a User through DialogDriver, so that one scenario player
// serves both.
#pragma once

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

namespace standin {

// An open dialog, as a user can see and handle it. Control ids are the
// template's.
class DialogDriver {
 public:
  virtual ~DialogDriver() = default;
  virtual int TemplateId() const = 0;
  virtual std::string Caption() const = 0;
  // True until the plug-in ends the dialog.
  virtual bool IsOpen() const = 0;
  virtual bool HasControl(int id) const = 0;
  virtual std::string ControlText(int id) const = 0;  // the label, or an edit's text
  virtual bool IsChecked(int id) const = 0;
  virtual bool IsEnabled(int id) const = 0;
  // The list's selected entry, counted from 1; 0 when none is selected.
  virtual int Selection(int id) const = 0;
  virtual std::vector<std::string> Lines(int id) const = 0;
  // What the user does; each sends the plug-in what the real control sends.
  virtual void Click(int id) = 0;
  virtual void Type(int id, const std::string& text) = 0;
  virtual void Select(int id, int entry) = 0;
  // Ends the dialog behind the plug-in's back: the user walked away (a
  // scenario ran out of steps). The dialog procedure is not called.
  virtual void Abandon() = 0;
  // Keeps a picture of the dialog as it is on the screen now, under `name`
  // (letters, digits, '-' and '_'), where the host keeps its pictures.
  // Returns false with the reason in *why when it cannot. A host that keeps
  // no pictures (the native one, or one without a screen) returns true.
  virtual bool Snapshot(const std::string& /*name*/, std::string* /*why*/) { return true; }
};

class User {
 public:
  virtual ~User() = default;
  // A dialog has opened and been initialised; returns when the user is done
  // with it (normally because the plug-in ended it).
  virtual void UseDialog(DialogDriver& dialog) = 0;
  // A message box has opened; returns the id of the button the user pressed
  // (IDOK, IDYES, IDNO, ...).
  virtual int AnswerMessageBox(const std::string& caption, const std::string& text,
                               unsigned type) = 0;
};

// Reads the number in an edit field as the host's dialog service does:
// leading blanks, an optional sign and decimal digits, whatever follows;
// 0 (with *ok false) when there are no digits or the number does not fit.
inline int32_t ReadDialogInteger(const std::string& text, bool* ok = nullptr) {
  const char* begin = text.c_str();
  char* end = nullptr;
  long long value = std::strtoll(begin, &end, 10);
  bool fits = end != begin && value > INT32_MIN && value < INT32_MAX;
  if (ok != nullptr) *ok = fits;
  return fits ? static_cast<int32_t>(value) : 0;
}

}  // namespace standin
