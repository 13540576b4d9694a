// What a call of the command's code threw, for tests that read its words.
#pragma once

#include <string>

#include "base/error.h"

// Returns what the call threw, in the command's words; empty when it threw
// nothing.
template <class Call>
std::string ErrorOf(Call call) {
  try {
    call();
  } catch (const CommandError& e) {
    return e.what();
  }
  return "";
}
