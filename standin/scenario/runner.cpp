#include "runner.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <fstream>
#include <optional>
#include <sstream>

#include "host/host_services.h"
#include "scenario.h"
#include "standin_document.h"

namespace standin {

namespace {

constexpr size_t kStoredSize = 660;
constexpr int kFingerprintOffset = 644;
constexpr int kBatchesOffset = 4;
constexpr int kBatchSlot = 42;
// What the host hands the plug-in when it invokes it; the plug-in passes it on.
constexpr uint32_t kInvocationArgument = 0x5EED;

std::string Verb(const Statement& statement) { return statement.words.front().text; }

const char* IconName(unsigned type) {
  switch (type & MB_ICONMASK) {
    case MB_ICONERROR:
      return "error";
    case MB_ICONWARNING:
      return "warning";
    case MB_ICONQUESTION:
      return "question";
    case MB_ICONINFORMATION:
      return "info";
    default:
      return "none";
  }
}

int16_t Field16(const std::vector<uint8_t>& bytes, int offset) {
  if (offset + 2 > static_cast<int>(bytes.size())) return 0;
  return static_cast<int16_t>(bytes[offset] | (bytes[offset + 1] << 8));
}

void SetField16(std::vector<uint8_t>* bytes, int offset, int64_t value) {
  if (bytes->size() < static_cast<size_t>(offset + 2)) bytes->resize(offset + 2, 0);
  (*bytes)[offset] = static_cast<uint8_t>(value & 0xff);
  (*bytes)[offset + 1] = static_cast<uint8_t>((value >> 8) & 0xff);
}

// The first failed expectation of a file.
struct Failure {
  int line = 0;
  std::string message;
};

// The user of one `invoke` block: handles each dialog and message box with
// the next steps, and notes the first step that did not hold.
class ScriptedUser : public User {
 public:
  ScriptedUser(const Statement& invoke, std::ostream& transcript)
      : steps_(invoke.steps), endLine_(invoke.endLine), out_(transcript) {}

  const std::optional<Failure>& failure() const { return failure_; }

  // After the plug-in returned: every step must have been used.
  void Finish() {
    if (failure_ || next_ >= steps_.size()) return;
    const Statement& step = steps_[next_];
    Fail(step.line, "expected " + Expected(step) + ", got nothing open");
  }

  void UseDialog(DialogDriver& dialog) override {
    std::string opened = "dialog " + std::to_string(dialog.TemplateId());
    if (failure_) return dialog.Abandon();
    Arguments args;
    const Statement* step = Peek();
    if (step == nullptr || !MatchForm(*step, "dialog #", &args)) {
      FailAt(step, "expected " + ExpectedOr(step) + ", got " + opened + " opening");
      return dialog.Abandon();
    }
    if (args.numbers[0] != dialog.TemplateId()) {
      FailAt(step, "expected dialog " + std::to_string(args.numbers[0]) + ", got " + opened);
      return dialog.Abandon();
    }
    ++next_;
    out_ << "  [" << opened << " " << Quote(dialog.Caption()) << " opens] " << View(dialog) << "\n";
    while (dialog.IsOpen() && !failure_) {
      step = Peek();
      if (step == nullptr) {
        Fail(endLine_, "expected " + opened + " to be closed, got it still open");
        break;
      }
      if (Verb(*step) == "dialog" || Verb(*step) == "message") {
        FailAt(step, "expected " + Expected(*step) + ", got " + opened + " still open");
        break;
      }
      ++next_;
      Act(*step, dialog);
    }
    if (dialog.IsOpen()) return dialog.Abandon();
    out_ << "  [" << opened << " closes]\n";
  }

  int AnswerMessageBox(const std::string& caption, const std::string& text,
                       unsigned type) override {
    bool yesNo = (type & MB_TYPEMASK) == MB_YESNO;
    int refusal = yesNo ? IDNO : IDOK;
    std::string shown = "message box " + Quote(caption) + " " + Quote(text);
    out_ << "  [message " << Quote(caption) << " (" << IconName(type) << ")] " << text << "\n";
    if (failure_) return refusal;
    const Statement* step = Peek();
    Arguments args;
    bool contains =
        step != nullptr &&
        MatchForm(*step, "message \" contains \" info|error|warning|question ok|yes|no", &args);
    if (step == nullptr || (!contains && !MatchForm(*step,
                                                    "message \" \" info|error|warning|question "
                                                    "ok|yes|no",
                                                    &args))) {
      FailAt(step, "expected " + ExpectedOr(step) + ", got " + shown);
      return refusal;
    }
    ++next_;
    const std::string& wantCaption = args.strings[0];
    const std::string& wantText = args.strings[1];
    bool textMatches = contains ? text.find(wantText) != std::string::npos : text == wantText;
    if (caption != wantCaption || !textMatches) {
      Fail(step->line, "expected " + Describe(*step) + ", got " + shown);
      return refusal;
    }
    if (args.choices[0] != IconName(type)) {
      Fail(step->line, "expected icon " + args.choices[0] + ", got " + IconName(type));
      return refusal;
    }
    const std::string& answer = args.choices[1];
    if ((answer == "ok") == yesNo) {
      Fail(step->line, "expected a box that can be answered " + answer + ", got " +
                           (yesNo ? "yes and no" : "only ok"));
      return refusal;
    }
    out_ << "  user answers " << answer << "\n";
    return answer == "ok" ? IDOK : answer == "yes" ? IDYES : IDNO;
  }

 private:
  const Statement* Peek() const { return next_ < steps_.size() ? &steps_[next_] : nullptr; }

  void Fail(int line, const std::string& message) {
    if (!failure_) failure_ = Failure{line, message};
  }
  void FailAt(const Statement* step, const std::string& message) {
    Fail(step != nullptr ? step->line : endLine_, message);
  }

  static std::string Expected(const Statement& step) {
    Arguments args;
    if (MatchForm(step, "dialog #", &args)) return "dialog " + std::to_string(args.numbers[0]);
    if (Verb(step) == "message") return "message box " + Quote(step.words[1].text);
    return Describe(step);
  }
  std::string ExpectedOr(const Statement* step) const {
    return step != nullptr ? Expected(*step) : "nothing more to open";
  }

  // One line of the dialog's controls as the user sees them.
  static std::string View(const DialogDriver& dialog) {
    std::ostringstream view;
    for (int id : {102, 103, 104, 108, 106, 107, 152}) {
      if (!dialog.HasControl(id)) continue;
      if (id == 106) {
        view << "blank page " << Quote(dialog.ControlText(id));
      } else if (id == 107) {
        view << "<" << dialog.ControlText(id) << ">";
      } else if (id == 152) {
        view << dialog.Lines(id).size() << " batches, entry " << dialog.Selection(id)
             << " selected";
      } else {
        view << (dialog.IsChecked(id) ? "[x] " : "[ ] ") << dialog.ControlText(id);
      }
      if (!dialog.IsEnabled(id)) view << " (disabled)";
      view << "; ";
    }
    std::string text = view.str();
    return text.empty() ? text : text.substr(0, text.size() - 2);
  }

  void Act(const Statement& step, DialogDriver& dialog) {
    Arguments args;
    int line = step.line;
    auto control = [&](int64_t id) {
      if (dialog.HasControl(static_cast<int>(id))) return true;
      Fail(line, "expected control " + std::to_string(id) + ", got none in dialog " +
                     std::to_string(dialog.TemplateId()));
      return false;
    };
    auto usable = [&](int64_t id) {
      if (!control(id)) return false;
      if (dialog.IsEnabled(static_cast<int>(id))) return true;
      Fail(line, "expected " + std::to_string(id) + " enabled for the user, got disabled");
      return false;
    };
    if (MatchForm(step, "expect # on|off|enabled|disabled", &args)) {
      int id = static_cast<int>(args.numbers[0]);
      if (!control(id)) return;
      const std::string& want = args.choices[0];
      bool on = want == "on" || want == "off" ? dialog.IsChecked(id) : dialog.IsEnabled(id);
      std::string got =
          want == "on" || want == "off" ? (on ? "on" : "off") : (on ? "enabled" : "disabled");
      if (got != want) Fail(line, "expected " + Describe(step) + ", got " + got);
    } else if (MatchForm(step, "expect # value #", &args)) {
      int id = static_cast<int>(args.numbers[0]);
      if (!control(id)) return;
      bool ok = false;
      std::string text = dialog.ControlText(id);
      int32_t value = ReadDialogInteger(text, &ok);
      if (!ok || value != args.numbers[1]) {
        Fail(line, "expected " + Describe(step) + ", got " + Quote(text));
      }
    } else if (MatchForm(step, "expect # selected #", &args)) {
      int id = static_cast<int>(args.numbers[0]);
      if (!control(id)) return;
      int got = dialog.Selection(id);
      if (got != args.numbers[1]) {
        Fail(line, "expected " + Describe(step) + ", got " + std::to_string(got));
      }
    } else if (MatchForm(step, "expect # lines \"*", &args)) {
      int id = static_cast<int>(args.numbers[0]);
      if (!control(id)) return;
      std::vector<std::string> lines = dialog.Lines(id);
      if (lines != args.strings) {
        std::string got;
        for (const std::string& l : lines) got += (got.empty() ? "" : " ") + Quote(l);
        Fail(line, "expected " + Describe(step) + ", got " + (got.empty() ? "no lines" : got));
      }
    } else if (MatchForm(step, "click #", &args)) {
      int id = static_cast<int>(args.numbers[0]);
      if (!usable(id)) return;
      out_ << "  user clicks " << id << " " << Quote(dialog.ControlText(id)) << "\n";
      dialog.Click(id);
    } else if (MatchForm(step, "type # \"", &args)) {
      int id = static_cast<int>(args.numbers[0]);
      if (!usable(id)) return;
      out_ << "  user types " << Quote(args.strings[0]) << " into " << id << "\n";
      dialog.Type(id, args.strings[0]);
    } else if (MatchForm(step, "select # #", &args)) {
      int id = static_cast<int>(args.numbers[0]);
      if (!usable(id)) return;
      size_t count = dialog.Lines(id).size();
      if (args.numbers[1] < 1 || args.numbers[1] > static_cast<int64_t>(count)) {
        Fail(line, "expected entry " + std::to_string(args.numbers[1]) + " in " +
                       std::to_string(id) + ", got " + std::to_string(count) + " entries");
        return;
      }
      out_ << "  user selects entry " << args.numbers[1] << " of " << id << "\n";
      dialog.Select(id, static_cast<int>(args.numbers[1]));
    } else if (MatchForm(step, "snapshot \"", &args)) {
      Snapshot(line, args.strings[0], dialog);
    }
  }

  // The name becomes a file name wherever the host keeps its pictures.
  void Snapshot(int line, const std::string& name, DialogDriver& dialog) {
    bool plain = !name.empty() && std::all_of(name.begin(), name.end(), [](char c) {
      return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
    });
    if (!plain) {
      Fail(line, "expected a snapshot name of letters, digits, - and _, got " + Quote(name));
      return;
    }
    out_ << "  snapshot " << Quote(name) << " of dialog " << dialog.TemplateId() << "\n";
    std::string why;
    if (!dialog.Snapshot(name, &why)) {
      Fail(line, "expected snapshot " + Quote(name) + ", got " + why);
    }
  }

  const std::vector<Statement>& steps_;
  int endLine_;
  std::ostream& out_;
  size_t next_ = 0;
  std::optional<Failure> failure_;
};

// Plays one file.
class FilePlayer {
 public:
  FilePlayer(ScenarioHost& host, std::ostream& transcript) : host_(host), out_(transcript) {}

  // Returns the first failure, or nothing when every line held.
  std::optional<Failure> Play(const Scenario& scenario) {
    host_.ResetMachine();
    ResetHost();
    std::string error;
    if (!host_.LoadPlugin(&error)) return Failure{0, "expected the module to load, got " + error};
    for (const Statement& statement : scenario.statements) {
      Run(statement);
      if (failure_) break;
    }
    host_.SetUser(nullptr);
    host_.UnloadPlugin();
    return failure_;
  }

 private:
  void Fail(int line, const std::string& message) {
    if (!failure_) failure_ = Failure{line, message};
  }

  void Check(const Statement& statement, bool held, const std::string& got) {
    if (!held) Fail(statement.line, "expected " + Describe(statement) + ", got " + got);
  }

  std::vector<uint8_t> Stored() {
    std::vector<uint8_t> bytes;
    if (!host_.ReadStoredValue(&bytes)) bytes.clear();
    return bytes;
  }

  void Run(const Statement& s) {
    Arguments a;
    if (RunDocument(s) || RunStored(s)) return;
    if (MatchForm(s, "clipboard \"", &a)) {
      host_.SetClipboardText(a.strings[0]);
    } else if (MatchForm(s, "clipboard busy|free", &a)) {
      host_.SetClipboardBusy(a.choices[0] == "busy");
    } else if (MatchForm(s, "init", &a)) {
      out_ << "host initialises the plug-in\n";
      host_.Plugin().init(0, 0);
    } else if (MatchForm(s, "invoke", &a)) {
      Invoke(s);
    } else if (MatchForm(s, "terminate", &a)) {
      LONG status = host_.Plugin().terminate(0);
      out_ << "host terminates the plug-in: status " << status << "\n";
    } else if (MatchForm(s, "reload", &a)) {
      out_ << "host restarts: the module is unloaded and loaded again\n";
      host_.UnloadPlugin();
      std::string error;
      if (!host_.LoadPlugin(&error)) Fail(s.line, "expected the module to load, got " + error);
    } else {
      RunExpectation(s);
    }
  }

  bool RunDocument(const Statement& s) {
    Arguments a;
    auto n = [&](int i) { return static_cast<int16_t>(a.numbers[i]); };
    if (MatchForm(s, "document", &a)) {
      NewDocument();
    } else if (MatchForm(s, "pages #", &a)) {
      SetPages(n(0));
    } else if (MatchForm(s, "blank # #*", &a)) {
      for (int64_t page : a.numbers) {
        if (!SetBlank(static_cast<int16_t>(page))) {
          Fail(s.line, "expected page " + std::to_string(page) + " to exist, got none");
        }
      }
    } else if (MatchForm(s, "text # # [hidden]", &a)) {
      AddText(n(0), n(1), !a.choices.empty());
    } else if (MatchForm(s, "graphic # #", &a)) {
      AddGraphic(n(0), n(1));
    } else if (MatchForm(s, "counted-a #", &a)) {
      SetCountedA(n(0));
    } else if (MatchForm(s, "counted-b #", &a)) {
      SetCountedB(n(0));
    } else if (MatchForm(s, "item [flagged]", &a)) {
      AddItem(!a.choices.empty());
    } else if (MatchForm(s, "marker #", &a)) {
      SetMarker(n(0));
    } else if (MatchForm(s, "fault save-page|none", &a)) {
      if (a.choices[0] == "none") {
        ClearFaults();
      } else {
        FailSaves(kPageRecordTag);
      }
    } else {
      return false;
    }
    return true;
  }

  bool RunStored(const Statement& s) {
    Arguments a;
    if (MatchForm(s, "stored none", &a)) {
      host_.DeleteStoredValue();
      return true;
    }
    std::vector<uint8_t> bytes;
    if (MatchForm(s, "stored bytes hex*", &a)) {
      bytes = a.bytes;
    } else {
      if (!host_.ReadStoredValue(&bytes)) bytes.assign(kStoredSize, 0);
      if (MatchForm(s, "stored fingerprint # # # # #", &a)) {
        for (int i = 0; i < 5; ++i) SetField16(&bytes, kFingerprintOffset + 2 * i, a.numbers[i]);
      } else if (MatchForm(s, "stored batch # \"", &a)) {
        if (a.numbers[0] < 1 || a.numbers[0] > 15 || a.strings[0].size() > kBatchSlot) {
          Fail(s.line, "expected a batch 1 to 15 of at most 42 characters, got " + Describe(s));
          return true;
        }
        size_t slot = kBatchesOffset + kBatchSlot * (a.numbers[0] - 1);
        if (bytes.size() < slot + kBatchSlot) bytes.resize(slot + kBatchSlot, 0);
        std::memset(&bytes[slot], 0, kBatchSlot);
        std::memcpy(&bytes[slot], a.strings[0].data(), a.strings[0].size());
      } else if (MatchForm(s, "stored field #", &a)) {
        SetField16(&bytes, StoredFieldOffset(a.choices[0]), a.numbers[0]);
      } else {
        return false;
      }
    }
    host_.WriteStoredValue(bytes);
    return true;
  }

  void RunExpectation(const Statement& s) {
    Arguments a;
    if (MatchForm(s, "expect clipboard \"", &a) || MatchForm(s, "expect clipboard empty", &a)) {
      std::string text;
      bool present = host_.ReadClipboardText(&text);
      bool wantEmpty = a.strings.empty();
      std::string got = present ? Quote(text) : "empty";
      Check(s, wantEmpty ? !present : present && text == a.strings[0], got);
    } else if (MatchForm(s, "expect pages #", &a)) {
      int16_t pages = PageCount();
      Check(s, pages == a.numbers[0], std::to_string(pages));
    } else if (MatchForm(s, "expect page # blank|content", &a)) {
      PageState state = PageStateOf(static_cast<int16_t>(a.numbers[0]));
      std::string got = state == PageState::kMissing ? "no such page"
                        : state == PageState::kBlank ? "blank"
                                                     : "content";
      Check(s, got == a.choices[0], got);
    } else if (MatchForm(s, "expect text # # #", &a) || MatchForm(s, "expect graphic # # #", &a)) {
      int k = static_cast<int>(a.numbers[0]);
      std::optional<Range> range = s.words[1].text == "text" ? TextRange(k) : GraphicRange(k);
      std::string got =
          range ? std::to_string(range->start) + " " + std::to_string(range->end) : "no such range";
      Check(s, range && range->start == a.numbers[1] && range->end == a.numbers[2], got);
    } else if (MatchForm(s, "expect pages-changed #", &a) ||
               MatchForm(s, "expect pages-changed none", &a)) {
      std::optional<int16_t> page = PagesChanged();
      std::string got = page ? std::to_string(*page) : "none";
      Check(s, a.numbers.empty() ? !page : page && *page == a.numbers[0], got);
    } else if (MatchForm(s, "expect version #", &a)) {
      uint32_t version = host_.Plugin().version(0);
      std::ostringstream got;
      got << "0x" << std::hex << version;
      Check(s, version == static_cast<uint32_t>(a.numbers[0]), got.str());
    } else if (MatchForm(s, "expect menu # \" \" \"", &a) ||
               MatchForm(s, "expect menu # none", &a)) {
      ExpectMenu(s, a);
    } else {
      ExpectStored(s);
    }
  }

  void ExpectStored(const Statement& s) {
    Arguments a;
    std::vector<uint8_t> bytes;
    bool present = host_.ReadStoredValue(&bytes);
    if (MatchForm(s, "expect stored none", &a)) {
      Check(s, !present, std::to_string(bytes.size()) + " bytes");
      return;
    }
    if (!present) return Fail(s.line, "expected " + Describe(s) + ", got no stored value");
    if (MatchForm(s, "expect stored size #", &a)) {
      Check(s, bytes.size() == static_cast<size_t>(a.numbers[0]), std::to_string(bytes.size()));
    } else if (MatchForm(s, "expect stored fingerprint # # # # #", &a)) {
      std::string got;
      bool same = true;
      for (int i = 0; i < 5; ++i) {
        int16_t value = Field16(bytes, kFingerprintOffset + 2 * i);
        got += (i ? " " : "") + std::to_string(value);
        same = same && value == a.numbers[i];
      }
      Check(s, same, got);
    } else if (MatchForm(s, "expect stored batch # \"", &a)) {
      size_t slot = kBatchesOffset + kBatchSlot * (a.numbers[0] - 1);
      std::string got;
      if (a.numbers[0] >= 1 && a.numbers[0] <= 15 && bytes.size() >= slot + kBatchSlot) {
        const char* text = reinterpret_cast<const char*>(&bytes[slot]);
        got.assign(text, strnlen(text, kBatchSlot));
      }
      Check(s, got == a.strings[0], Quote(got));
    } else if (MatchForm(s, "expect stored field #", &a)) {
      int16_t value = Field16(bytes, StoredFieldOffset(a.choices[0]));
      Check(s, value == a.numbers[0], std::to_string(value));
    }
  }

  void ExpectMenu(const Statement& s, const Arguments& a) {
    MenuItemRecord record;
    std::memset(&record, 0xA5, sizeof record);
    MenuItemRecord untouched = record;
    int16_t filled =
        host_.Plugin().enumerate(0, static_cast<uint32_t>(a.numbers[0]) & 0xffff, &record);
    if (a.strings.empty()) {
      bool same = std::memcmp(&record, &untouched, sizeof record) == 0;
      Check(s, filled == 0 && same, filled ? "an item" : "a record written to");
      return;
    }
    auto field = [](const char(&text)[64]) { return std::string(text, strnlen(text, 64)); };
    auto padded = [](const char(&text)[64]) {
      size_t length = strnlen(text, 64);
      for (size_t i = length; i < 64; ++i) {
        if (text[i] != 0) return false;
      }
      return true;
    };
    std::string got = filled
                          ? Quote(field(record.menuText)) + " " + Quote(field(record.description)) +
                                " " + Quote(field(record.shortName))
                          : "none";
    Check(s,
          filled == 1 && field(record.menuText) == a.strings[0] &&
              field(record.description) == a.strings[1] &&
              field(record.shortName) == a.strings[2] && padded(record.menuText) &&
              padded(record.description) && padded(record.shortName) && record.reserved1 == 0 &&
              record.reserved2 == 0,
          got);
  }

  void Invoke(const Statement& s) {
    out_ << "user picks the menu item\n";
    ScriptedUser user(s, out_);
    host_.SetUser(&user);
    host_.Plugin().invoke(kInvocationArgument, 0, 0, 0);
    host_.SetUser(nullptr);
    user.Finish();
    if (user.failure()) failure_ = user.failure();
    std::string text;
    out_ << "clipboard: " << (host_.ReadClipboardText(&text) ? Quote(text) : "empty") << "\n";
  }

  ScenarioHost& host_;
  std::ostream& out_;
  std::optional<Failure> failure_;
};

}  // namespace

int RunScenarioFiles(ScenarioHost& host, const std::vector<std::string>& files,
                     std::ostream& transcript, std::ostream& errors) {
  int status = 0;
  for (const std::string& path : files) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
      errors << path << ": cannot read the file\n";
      status = 2;
      continue;
    }
    std::stringstream text;
    text << in.rdbuf();
    Scenario scenario;
    std::string error;
    if (!ParseScenario(path, text.str(), &scenario, &error)) {
      errors << error << "\n";
      status = 2;
      continue;
    }
    transcript << "== " << path << "\n";
    std::optional<Failure> failure = FilePlayer(host, transcript).Play(scenario);
    if (failure) {
      std::string where = path + ":" + std::to_string(failure->line) + ": ";
      errors << where << failure->message << "\n";
      transcript << "FAIL " << where << failure->message << "\n";
      if (status == 0) status = 1;
    } else {
      transcript << "PASS " << path << "\n";
    }
  }
  return status;
}

}  // namespace standin
