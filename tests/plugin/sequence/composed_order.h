// The booklet order of a document, as the plug-in composes it: for the tests
// of the page order and of what is done with it.
#pragma once

#include <cstring>
#include <string>

#include "booklet_settings.h"
#include "sequence/page_order.h"

// The order of `pages` pages with blank page `blank` in `pass`, composed
// into a buffer that holds no NUL of its own beforehand.
inline std::string Compose(int pages, int blank, int pass) {
  BookletSettings settings{};
  settings.pageCount = static_cast<int16_t>(pages);
  settings.blankPage = static_cast<int16_t>(blank);
  settings.passMode = static_cast<int16_t>(pass);
  char text[kSequenceBufferSize];
  memset(text, 'x', sizeof text);
  ComposePageOrder(settings, text);
  return text;
}
