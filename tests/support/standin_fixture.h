// Fresh stand-ins for every test.
#pragma once

#include <gtest/gtest.h>

#include "standin_document.h"
#include "standin_win32.h"

// A fresh machine (empty registry and clipboard, no faults, a 1024 x 768
// screen with nobody in front of it) and a fresh host (an empty document, no
// faults, every call counter at 0), before and after each test.
class FreshStandins : public testing::Test {
 protected:
  void SetUp() override { Reset(); }
  void TearDown() override { Reset(); }

 private:
  static void Reset() {
    standin::ResetWin32();
    standin::ResetHost();
  }
};
