// The native stand-in for a modal dialog: the controls of the plug-in's
// template with their state, and the window's place on the screen. The
// plug-in reaches it through its HWND with the Win32 and host calls; a User
// reaches it as a DialogDriver.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "dialog_template.h"
#include "user.h"
#include "win32.h"
#include "win32_extra.h"

namespace standin {

class DialogWindow : public DialogDriver {
 public:
  // The dialog procedure, as a Win32 DLGPROC: takes each message and returns
  // its truth (after WM_INITDIALOG: whether the system sets the focus;
  // otherwise whether the message was handled).
  using Procedure = std::function<INT_PTR(HWND dialog, UINT message, WPARAM wparam, LPARAM lparam)>;

  DialogWindow(const DialogTemplate& dialog, Procedure procedure);
  ~DialogWindow() override;
  DialogWindow(const DialogWindow&) = delete;
  DialogWindow& operator=(const DialogWindow&) = delete;

  HWND Handle() { return reinterpret_cast<HWND>(this); }
  // Returns the open dialog behind a handle, or null.
  static DialogWindow* FromHandle(HWND handle);
  // Returns the dialog opened last that is still open, or null.
  static DialogWindow* Topmost();

  // Starts the dialog's life as DialogBoxParam does: WM_INITDIALOG with
  // `parameter`, then, unless the procedure ended the dialog there, the
  // dialog is shown (WM_SHOWWINDOW) and activated (WM_ACTIVATE).
  void Create(LPARAM parameter);
  // Ends it as the modal loop does once the dialog was ended, or left: the
  // window is destroyed (WM_DESTROY).
  void Destroy();
  void End() { open_ = false; }
  RECT& Rect() { return rect_; }

  // Control state, as the Win32 and host calls see it.
  bool SetChecked(int id, bool checked);
  bool SetEnabled(int id, bool enabled);
  bool SetText(int id, const std::string& text);
  int AddLine(int id, const std::string& line);  // the new line's index, or -1
  int SetSelectionIndex(int id, int index);      // -1: none; returns -1 when out of range
  int SelectionIndex(int id) const;

  // DialogDriver.
  int TemplateId() const override { return template_.id; }
  std::string Caption() const override { return template_.caption; }
  bool IsOpen() const override { return open_; }
  bool HasControl(int id) const override { return Find(id) != nullptr; }
  // The control's template: its window class and style; null when there is
  // no such control.
  const ControlTemplate* ControlSource(int id) const {
    const Control* control = Find(id);
    return control != nullptr ? control->source : nullptr;
  }
  std::string ControlText(int id) const override;
  bool IsChecked(int id) const override;
  bool IsEnabled(int id) const override;
  int Selection(int id) const override { return SelectionIndex(id) + 1; }
  std::vector<std::string> Lines(int id) const override;
  void Click(int id) override;
  void Type(int id, const std::string& text) override;
  void Select(int id, int entry) override;
  void Abandon() override { open_ = false; }

 private:
  struct Control {
    const ControlTemplate* source;
    std::string text;
    bool enabled = true;
    bool checked = false;
    std::vector<std::string> lines;
    int selection = -1;
  };
  // Hands a message to the procedure and records its truth.
  INT_PTR Send(UINT message, WPARAM wparam, LPARAM lparam);
  Control* Find(int id);
  const Control* Find(int id) const;
  void SelectRadioInGroup(size_t index);

  const DialogTemplate& template_;
  Procedure procedure_;
  std::vector<Control> controls_;
  RECT rect_;
  bool open_ = true;
};

// The screen the stand-in host runs on (1024 x 768 unless a test says so).
void SetScreenSize(int width, int height);
// Back to 1024 x 768.
void ResetScreen();
// Whoever answers the message boxes and handles the dialogs; null: nobody,
// and a message box fails as one that cannot be shown.
void SetUser(User* user);
User* CurrentUser();

}  // namespace standin
