// The lines in which the host calls the plug-in's entry points, and what a
// scenario expects the entry points to answer.
#include <algorithm>
#include <cstring>
#include <iomanip>
#include <sstream>
#include <string>
#include <vector>

#include "handlers.h"
#include "scenario_host.h"
#include "scripted_user.h"

namespace standin {

namespace {

// What the host hands the plug-in when it invokes it; the plug-in passes it on.
constexpr uint32_t kInvocationArgument = 0x5EED;

// A text of the menu-item record, up to its NUL or the end of its field.
template <size_t N>
std::string MenuText(const char (&text)[N]) {
  return std::string(text, strnlen(text, N));
}

// The host reads each text up to its NUL; what follows must be zeros.
template <size_t N>
bool ZeroPadded(const char (&text)[N]) {
  return std::all_of(text + strnlen(text, N), text + N, [](char c) { return c == 0; });
}

}  // namespace

void InitLine(LineContext& context, const Statement&) {
  context.transcript << "host initialises the plug-in\n";
  context.host.Plugin().Init(0, 0);
}

void InvokeLine(LineContext& context, const Statement& s) {
  context.transcript << "user picks the menu item\n";
  ScriptedUser user(s, context.transcript, context.outcome);
  context.host.SetUser(&user);
  context.host.Plugin().Invoke(kInvocationArgument, 0, 0, 0);
  context.host.SetUser(nullptr);
  user.Finish();
  std::string text;
  context.transcript << "clipboard: "
                     << (context.host.ReadClipboardText(&text) ? Quote(text) : "empty") << "\n";
}

void TerminateLine(LineContext& context, const Statement&) {
  LONG status = context.host.Plugin().Terminate(0);
  context.transcript << "host terminates the plug-in: status " << status << "\n";
}

void ReloadLine(LineContext& context, const Statement& s) {
  context.transcript << "host restarts: the module is unloaded and loaded again\n";
  context.host.UnloadPlugin();
  std::string error;
  if (!context.host.LoadPlugin(&error)) {
    context.outcome.Fail(s.line, "expected the module to load, got " + error);
  }
}

void ExpectVersionLine(LineContext& context, const Statement& s) {
  uint32_t version = context.host.Plugin().Version(0);
  if (version != static_cast<uint32_t>(s.arguments.numbers[0])) {
    std::ostringstream got;
    got << "0x" << std::hex << std::setw(8) << std::setfill('0') << version;
    context.outcome.Expected(s, got.str());
  }
}

void ExpectMenuLine(LineContext& context, const Statement& s) {
  MenuItemRecord record;
  std::memset(&record, 0xA5, sizeof record);
  MenuItemRecord untouched = record;
  uint32_t index = static_cast<uint32_t>(s.arguments.numbers[0]) & 0xffff;
  int16_t filled = context.host.Plugin().Enumerate(0, index, &record);
  const std::vector<std::string>& want = s.arguments.strings;
  if (want.empty()) {
    bool same = std::memcmp(&record, &untouched, sizeof record) == 0;
    if (filled != 0 || !same)
      context.outcome.Expected(s, filled ? "an item" : "a record written to");
    return;
  }
  bool held = filled == 1 && MenuText(record.menuText) == want[0] &&
              MenuText(record.description) == want[1] && MenuText(record.shortName) == want[2] &&
              ZeroPadded(record.menuText) && ZeroPadded(record.description) &&
              ZeroPadded(record.shortName) && record.reserved1 == 0 && record.reserved2 == 0;
  if (!held) {
    context.outcome.Expected(s, filled ? Quote(MenuText(record.menuText)) + " " +
                                             Quote(MenuText(record.description)) + " " +
                                             Quote(MenuText(record.shortName))
                                       : "none");
  }
}

}  // namespace standin
