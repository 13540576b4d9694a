// Fresh stand-ins for every test.
#pragma once

#include <gtest/gtest.h>

#include "standin_document.h"
#include "standin_win32.h"

// A fresh machine: empty registry and clipboard, no faults.

class FreshMachine : public testing::Test {
 protected:
  void SetUp() override { standin::ResetWin32(); }
  void TearDown() override { standin::ResetWin32(); }
};

// A fresh host: an empty document, no faults, every call counter at 0.
class FreshDocument : public testing::Test {
 protected:
  void SetUp() override { standin::ResetHost(); }
  void TearDown() override { standin::ResetHost(); }
};
