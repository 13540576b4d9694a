// The stored settings value on arbitrary bytes, carried through a whole run
// of the plug-in: loaded, one pick of the menu item with a user who clicks
// through both dialogs as the input says, and saved again. Whatever the
// stored value held, the run must stay inside the record's buffers, leave a
// batch state that the batch dialog can use, close every registry key and
// leave no memory block behind; what it saves must load back byte for byte,
// and a registry that cannot be written must keep the value it had.
//
// The input: a script of kScriptSize bytes (the document, the machine, the
// user's clicks and answers), then the stored value, of any length.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "booklet_settings.h"
#include "dialog_window.h"
#include "dialogs/resource.h"
#include "shell/invocation.h"
#include "shell/settings.h"
#include "standin_document.h"
#include "standin_win32.h"
#include "user.h"

namespace {

constexpr size_t kScriptSize = 32;

void Require(bool holds, const char* promise) {
  if (!holds) {
    fprintf(stderr, "broken: %s\n", promise);
    abort();
  }
}

// The user's moves, one byte each; zeros once the script runs out.
class Script {
 public:
  Script(const uint8_t* bytes, size_t size) : bytes_(bytes), size_(size) {}
  uint8_t Next() { return at_ < size_ ? bytes_[at_++] : 0; }

 private:
  const uint8_t* bytes_;
  size_t size_;
  size_t at_ = 0;
};

// Someone who clicks through the plug-in's dialogs as the script says and
// gives up (Cancel) after a few moves in one dialog.
class ScriptedUser : public standin::User {
 public:
  explicit ScriptedUser(Script* script) : script_(script) {}

  void UseDialog(standin::DialogDriver& dialog) override {
    bool batches = dialog.TemplateId() == IDD_BATCHES;
    for (int move = 0; move < 12 && dialog.IsOpen(); ++move) {
      if (batches) {
        BatchDialogMove(dialog, script_->Next());
      } else {
        MainDialogMove(dialog, script_->Next());
      }
    }
    if (dialog.IsOpen()) dialog.Click(IDCANCEL);
  }

  int AnswerMessageBox(const std::string&, const std::string&, unsigned) override {
    static const int kAnswers[] = {IDOK, IDYES, IDNO};
    return kAnswers[script_->Next() % 3];
  }

 private:
  // Copy, pick a line (0: none, beyond the list too), new sequence, cancel.
  void BatchDialogMove(standin::DialogDriver& dialog, uint8_t move) {
    switch (move % 4) {
      case 0:
        dialog.Click(IDOK);
        break;
      case 1:
        dialog.Select(IDC_BATCH_LIST, (move >> 2) % 17);
        break;
      case 2:
        dialog.Click(IDC_NEW_SEQUENCE);
        break;
      default:
        dialog.Click(IDCANCEL);
        break;
    }
  }

  // GO, cancel, append, a pass, pair backwards, a blank page typed in.
  void MainDialogMove(standin::DialogDriver& dialog, uint8_t move) {
    static const int kClicks[] = {IDOK,
                                  IDCANCEL,
                                  IDC_APPEND_BLANK,
                                  IDC_FIRST_PASS,
                                  IDC_SECOND_PASS,
                                  IDC_SINGLE_PASS,
                                  IDC_PAIR_BACKWARDS};
    if (move % 8 < 7) {
      dialog.Click(kClicks[move % 8]);
      return;
    }
    // Any 16-bit number, and now and then one beyond 16 bits or no number.
    uint8_t high = script_->Next();
    uint8_t low = script_->Next();
    int64_t value = static_cast<int16_t>(high << 8 | low);
    if (move & 0x10) value *= 65537;
    dialog.Type(IDC_BLANK_PAGE, move & 0x20 ? "x" : std::to_string(value));
  }

  Script* script_;
};

std::vector<uint8_t> Bytes(const BookletSettings& settings) {
  const uint8_t* bytes = reinterpret_cast<const uint8_t*>(&settings);
  return std::vector<uint8_t>(bytes, bytes + sizeof settings);
}

// The open document: `pages` pages with some blank ones and ranges, and a
// counted record or not, so that a stored fingerprint can match it.
void BuildDocument(uint8_t pages, uint8_t shape) {
  standin::SetPages(pages);
  if (shape & 1) standin::SetBlank(pages);
  if (shape & 2) standin::SetBlank(1);
  if (shape & 4) standin::AddText(pages, 0);
  if (shape & 8) standin::SetCountedA(1);
  if (shape & 16) standin::FailSaves(standin::PageRecord::kTag);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* input, size_t size) {
  uint8_t header[kScriptSize] = {};
  if (size > 0) memcpy(header, input, size < kScriptSize ? size : kScriptSize);
  const uint8_t* value = input + (size < kScriptSize ? size : kScriptSize);
  size_t valueSize = size - (value - input);
  const uint8_t pages = header[0];
  const uint8_t shape = header[1];
  const uint8_t machine = header[2];
  const uint32_t invocation = header[3];
  Script script(header + 4, kScriptSize - 4);
  ScriptedUser user(&script);

  standin::ResetWin32();
  standin::ResetHost();
  standin::SetUser(&user);
  BuildDocument(pages, shape);
  if (!(machine & 1)) {
    standin::WriteRegistryValue(kSettingsKey, kSettingsValue, machine & 2 ? REG_SZ : REG_BINARY,
                                std::vector<uint8_t>(value, value + valueSize));
  }
  if (machine & 4) standin::SetRegistryFault(standin::RegistryFault::kCannotRead);
  standin::SetClipboardHeldByOtherProgram(machine & 8);

  BookletSettings settings{};
  LoadSettings(&settings);
  Require(BatchStateIsSound(settings), "a loaded batch state is one the record can hold");
  standin::SetRegistryFault(standin::RegistryFault::kNone);

  RunInvocation(invocation, &settings);
  Require(BatchStateIsSound(settings), "an invocation leaves a batch state the record can hold");
  Require(standin::DialogWindow::Topmost() == nullptr, "every dialog is closed");

  std::vector<uint8_t> stored;
  bool hadValue = standin::ReadRegistryValue(kSettingsKey, kSettingsValue, &stored);
  if (machine & 16) {
    standin::SetRegistryFault(machine & 32 ? standin::RegistryFault::kCannotWrite
                                           : standin::RegistryFault::kCannotCreate);
    Require(SaveSettings(&settings) != ERROR_SUCCESS, "a save that failed is reported");
    std::vector<uint8_t> kept;
    bool hasValue = standin::ReadRegistryValue(kSettingsKey, kSettingsValue, &kept);
    Require(hasValue == hadValue && kept == stored, "a save that failed keeps the stored value");
  } else {
    Require(SaveSettings(&settings) == ERROR_SUCCESS, "the record is saved");
    BookletSettings loaded;
    memset(&loaded, 0x5a, sizeof loaded);
    LoadSettings(&loaded);
    Require(Bytes(loaded) == Bytes(settings), "a saved record loads back byte for byte");
  }
  Require(standin::OpenRegistryHandles() == 0, "every registry key is closed");
  Require(standin::LiveGlobalBlocks() == 0, "no memory block is left behind");
  Require(standin::GlobalMisuses() == 0, "no memory block is misused");
  standin::SetUser(nullptr);
  return 0;
}
