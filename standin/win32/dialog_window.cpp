/*
 * Runs a dialog template as an in-memory modal dialog that both the plug-in's dialog procedure and
 * a test User act on. Each DialogWindow copies per-control state (text, enabled, checked, combo
 * lines, selection) from its template, joins a process-wide list of windows, and uses its own
 * address as its HWND, which FromHandle maps back for the Win32 calls at the end. Send delivers
 * messages to the procedure and logs each one with its result. Click, Type and Select change state
 * first and then send WM_COMMAND, and they do nothing once the dialog has ended or the control is
 * disabled. Screen size and the current user are process-wide settings.
 */
#include "dialog_window.h"

#include <algorithm>

#include "standin_win32.h"

namespace standin {

namespace {

// These are the bit values of the Win32 styles WS_GROUP and WS_DISABLED, the button-type bits of a
// button style with its BS_AUTOCHECKBOX and BS_AUTORADIOBUTTON types, and the EN_CHANGE
// notification code.
constexpr uint32_t kWsGroup = 0x00020000;
constexpr uint32_t kWsDisabled = 0x08000000;
constexpr uint32_t kButtonTypeMask = 0x0F;
constexpr uint32_t kBsAutoCheckBox = 0x03;
constexpr uint32_t kBsAutoRadioButton = 0x09;
constexpr WPARAM kEnChange = 0x0300;

struct Screen {
  int width = 1024;
  int height = 768;
};

Screen& TheScreen() {
  static Screen screen;
  return screen;
}

std::vector<DialogMessage>& SentMessages() {
  static std::vector<DialogMessage> messages;
  return messages;
}

// Windows are kept in creation order, and Topmost is the last one.
std::vector<DialogWindow*>& OpenWindows() {
  static std::vector<DialogWindow*> windows;
  return windows;
}

User*& TheUser() {
  static User* user = nullptr;
  return user;
}

// Packs a WM_COMMAND wparam with the notification in the high word and the control id in the low
// 16 bits. For example, id 1001 with BN_CLICKED (0) gives 1001.
WPARAM Command(int id, WPARAM notification) {
  return (notification << 16) | (static_cast<WPARAM>(id) & 0xffff);
}

}  // namespace

const std::vector<DialogMessage>& DialogMessages() { return SentMessages(); }
void ClearDialogMessages() { SentMessages().clear(); }

void SetScreenSize(int width, int height) { TheScreen() = Screen{width, height}; }
void ResetScreen() { TheScreen() = Screen{}; }
void SetUser(User* user) { TheUser() = user; }
User* CurrentUser() { return TheUser(); }

DialogWindow::DialogWindow(const DialogTemplate& dialog, Procedure procedure)
    : template_(dialog), procedure_(std::move(procedure)) {
  // control.source points into the template, and template_ is a reference, so the DialogTemplate
  // must outlive this window.
  for (const ControlTemplate& source : dialog.controls) {
    Control control;
    control.source = &source;
    control.text = source.text;
    control.enabled = (source.style & kWsDisabled) == 0;
    controls_.push_back(control);
  }
  // Dialog units of an 8-point face: 6 by 13 pixels to 4 by 8 units, plus a
  // frame and a caption bar.
  rect_.left = dialog.x * 6 / 4;
  rect_.top = dialog.y * 13 / 8;
  // Width gains 6 pixels and height gains 25. For example, a 200 by 120 unit dialog at 10,10 spans
  // 15 to 321 across and 16 to 236 down.
  rect_.right = rect_.left + dialog.width * 6 / 4 + 6;
  rect_.bottom = rect_.top + dialog.height * 13 / 8 + 25;
  // From here until the destructor removes it, FromHandle and Topmost find the window by its
  // address.
  OpenWindows().push_back(this);
}

DialogWindow::~DialogWindow() {
  auto& windows = OpenWindows();
  windows.erase(std::remove(windows.begin(), windows.end(), this), windows.end());
}

DialogWindow* DialogWindow::FromHandle(HWND handle) {
  for (DialogWindow* window : OpenWindows()) {
    if (window->Handle() == handle) return window;
  }
  return nullptr;
}

DialogWindow* DialogWindow::Topmost() {
  auto& windows = OpenWindows();
  return windows.empty() ? nullptr : windows.back();
}

INT_PTR DialogWindow::Send(UINT message, WPARAM wparam, LPARAM lparam) {
  // With no procedure, nothing is sent or logged and 0 comes back.
  if (!procedure_) return 0;
  INT_PTR truth = procedure_(Handle(), message, wparam, lparam);
  // The message is logged only after the procedure returns, so a nested Send is listed before the
  // message that caused it.
  SentMessages().push_back(DialogMessage{template_.id, message, wparam, lparam, truth});
  return truth;
}

void DialogWindow::Create(LPARAM parameter) {
  Send(WM_INITDIALOG, 0, parameter);
  // If the procedure called End during WM_INITDIALOG, the dialog is never shown or activated.
  if (!open_) return;
  Send(WM_SHOWWINDOW, TRUE, 0);
  Send(WM_ACTIVATE, WA_ACTIVE, 0);
}

void DialogWindow::Destroy() {
  // open_ is cleared before WM_DESTROY, so the procedure already sees a closed dialog and user
  // actions stop.
  open_ = false;
  Send(WM_DESTROY, 0, 0);
}

DialogWindow::Control* DialogWindow::Find(int id) {
  for (Control& control : controls_) {
    // Controls are matched by id in template order; if an id repeats, the first control wins.
    if (control.source->id == id) return &control;
  }
  return nullptr;
}

const DialogWindow::Control* DialogWindow::Find(int id) const {
  // The const overload reuses the mutable search, which changes nothing.
  return const_cast<DialogWindow*>(this)->Find(id);
}

bool DialogWindow::SetChecked(int id, bool checked) {
  Control* control = Find(id);
  if (control == nullptr) return false;
  control->checked = checked;
  return true;
}

bool DialogWindow::SetEnabled(int id, bool enabled) {
  Control* control = Find(id);
  if (control == nullptr) return false;
  control->enabled = enabled;
  return true;
}

bool DialogWindow::SetText(int id, const std::string& text) {
  Control* control = Find(id);
  if (control == nullptr) return false;
  control->text = text;
  return true;
}

int DialogWindow::AddLine(int id, const std::string& line) {
  Control* control = Find(id);
  if (control == nullptr) return -1;
  control->lines.push_back(line);
  // Lines are appended unsorted, so the third line added gets index 2.
  return static_cast<int>(control->lines.size()) - 1;
}

int DialogWindow::SetSelectionIndex(int id, int index) {
  Control* control = Find(id);
  if (control == nullptr) return -1;
  // As a combo box does: an index out of range clears the selection.
  if (index < 0 || index >= static_cast<int>(control->lines.size())) {
    // For example, index 3 on a three-line list, or -1, leaves no selection.
    control->selection = -1;
    return -1;
  }
  control->selection = index;
  return index;
}

int DialogWindow::SelectionIndex(int id) const {
  const Control* control = Find(id);
  return control == nullptr ? -1 : control->selection;
}

std::string DialogWindow::ControlText(int id) const {
  const Control* control = Find(id);
  return control == nullptr ? "" : control->text;
}

bool DialogWindow::IsChecked(int id) const {
  const Control* control = Find(id);
  return control != nullptr && control->checked;
}

bool DialogWindow::IsEnabled(int id) const {
  const Control* control = Find(id);
  return control != nullptr && control->enabled;
}

std::vector<std::string> DialogWindow::Lines(int id) const {
  const Control* control = Find(id);
  return control == nullptr ? std::vector<std::string>() : control->lines;
}

void DialogWindow::SelectRadioInGroup(size_t index) {
  // A group runs from a control with WS_GROUP (or the first control) to the
  // next one with WS_GROUP.
  size_t begin = index;
  while (begin > 0 && (controls_[begin].source->style & kWsGroup) == 0) --begin;
  // For example, with controls styled GROUP, none, none, GROUP and index 2, begin walks back to 0
  // and end stops at 3, so controls 0 to 2 form the group.
  size_t end = index + 1;
  while (end < controls_.size() && (controls_[end].source->style & kWsGroup) == 0) ++end;
  for (size_t i = begin; i < end; ++i) {
    const ControlTemplate& source = *controls_[i].source;
    // Only auto radio buttons change, with the clicked one checked. Other controls in the group
    // keep their state.
    if (source.className == "BUTTON" && (source.style & kButtonTypeMask) == kBsAutoRadioButton) {
      controls_[i].checked = i == index;
    }
  }
}

void DialogWindow::Click(int id) {
  Control* control = Find(id);
  // A disabled control or an ended dialog ignores the click entirely: no state changes and no
  // message is sent.
  if (control == nullptr || !control->enabled || !open_) return;
  uint32_t type = control->source->style & kButtonTypeMask;
  if (control->source->className == "BUTTON") {
    // control - controls_.data() is the clicked control's index in controls_.
    if (type == kBsAutoRadioButton) SelectRadioInGroup(control - controls_.data());
    if (type == kBsAutoCheckBox) control->checked = !control->checked;
  }
  // Every clicked control, button or not, sends BN_CLICKED after its state has changed, so the
  // procedure reads the new check state.
  Send(WM_COMMAND, Command(id, BN_CLICKED), 0);
}

void DialogWindow::Type(int id, const std::string& text) {
  Control* control = Find(id);
  if (control == nullptr || !control->enabled || !open_) return;
  // The text is replaced whole, then EN_CHANGE is sent once for each Type.
  control->text = text;
  Send(WM_COMMAND, Command(id, kEnChange), 0);
}

void DialogWindow::Select(int id, int entry) {
  Control* control = Find(id);
  if (control == nullptr || !control->enabled || !open_) return;
  // entry counts from 1, as the User sees it: entry 1 selects index 0 and entry 0 clears the
  // selection. CBN_SELCHANGE is sent even when the entry was out of range.
  SetSelectionIndex(id, entry - 1);
  Send(WM_COMMAND, Command(id, CBN_SELCHANGE), 0);
}

}  // namespace standin

using standin::DialogWindow;

int WINAPI GetSystemMetrics(int index) {
  // Every other metric reads as 0.
  if (index == SM_CXSCREEN) return standin::TheScreen().width;
  if (index == SM_CYSCREEN) return standin::TheScreen().height;
  return 0;
}

BOOL WINAPI GetWindowRect(HWND window, LPRECT rect) {
  DialogWindow* dialog = DialogWindow::FromHandle(window);
  if (dialog == nullptr || rect == nullptr) return FALSE;
  *rect = dialog->Rect();
  return TRUE;
}

BOOL WINAPI MoveWindow(HWND window, int x, int y, int width, int height, BOOL) {
  DialogWindow* dialog = DialogWindow::FromHandle(window);
  if (dialog == nullptr) return FALSE;
  // Width and height are stored as right and bottom edges. For example, 100,50 with 300 by 200
  // gives a RECT of 100,50,400,250. The repaint flag is ignored.
  dialog->Rect() = RECT{x, y, x + width, y + height};
  return TRUE;
}

LRESULT WINAPI SendDlgItemMessageA(HWND window, int id, UINT message, WPARAM wparam,
                                   LPARAM lparam) {
  DialogWindow* dialog = DialogWindow::FromHandle(window);
  // An unknown window or control answers 0 to every message.
  if (dialog == nullptr || !dialog->HasControl(id)) return 0;
  switch (message) {
    case CB_ADDSTRING:
      // lparam carries a NUL-terminated string, and the answer is the new line's index.
      return dialog->AddLine(id, reinterpret_cast<const char*>(lparam));
    case CB_SETCURSEL:
      // wparam is the index. Out of range, it clears the selection and answers -1, which is
      // CB_ERR.
      return dialog->SetSelectionIndex(id, static_cast<int>(wparam));
    case CB_GETCURSEL:
      return dialog->SelectionIndex(id);
    default:
      // Any other message is left unhandled and answers 0.
      return 0;
  }
}
