#include "base/words.h"

#include <algorithm>
#include <cctype>

namespace {

// Returns the length of the UTF-8 character that starts at `at`, 0 when the
// bytes there are not one, or are a control character (C1, U+0080 to
// U+009F, which a terminal may take for a command as it takes ESC).
size_t Utf8Character(const std::string& text, size_t at) {
  auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  unsigned char lead = byte(at);
  size_t length = lead >= 0xF0 && lead <= 0xF4 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC2 ? 2 : 0;
  if (length == 0 || lead > 0xF4 || at + length > text.size()) return 0;
  unsigned long code = lead & (0x7F >> length);
  for (size_t i = 1; i < length; ++i) {
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
    code = (code << 6) | (byte(at + i) & 0x3F);
  }
  // Too long a form of a shorter character, a surrogate, beyond Unicode,
  // or a C1 control.
  static const unsigned long kLeast[] = {0, 0, 0x80, 0x800, 0x10000};
  if (code < kLeast[length] || (code >= 0xD800 && code <= 0xDFFF) || code > 0x10FFFF ||
      code <= 0x9F) {
    return 0;
  }
  return length;
}

}  // namespace

std::string ShellWord(const std::string& arg) {
  bool plain = !arg.empty() && std::all_of(arg.begin(), arg.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) ||
           std::string("-_./=:,+%@").find(c) != std::string::npos;
  });
  if (plain) return arg;
  std::string quoted = "'";
  for (char c : arg) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return quoted + "'";
}

std::string Printable(std::string text) {
  for (size_t i = 0; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c >= ' ' && c < 0x7F) {
      ++i;
    } else if (size_t length = c >= 0x80 ? Utf8Character(text, i) : 0; length > 0) {
      i += length;
    } else {
      text[i++] = '?';
    }
  }
  return text;
}
