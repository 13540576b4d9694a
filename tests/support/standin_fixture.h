// Fresh stand-ins for every test.
#pragma once

#include <gtest/gtest.h>

#include "standin_document.h"
#include "standin_win32.h"

// A fresh machine (empty registry and clipboard, no faults, a 1024 x 768
// screen with nobody in front of it) and a fresh host (an empty document, no
// faults, every call counter at 0, no breach of its rules), before and after
// each test. A test whose code broke one of the host's rules fails with the
// breach, as a run of scenarios does; a test that breaks one on purpose
// clears it (standin::ClearBreaches).
class FreshStandins : public testing::Test {
 protected:
  void SetUp() override {
    Reset();
    standin::ClearBreaches();
  }
  void TearDown() override {
    EXPECT_EQ(standin::FirstBreach(), "") << "a breach of the host's rules";
    standin::ClearBreaches();
    Reset();
  }

 private:
  static void Reset() {
    standin::ResetWin32();
    standin::ResetHost();
  }
};
