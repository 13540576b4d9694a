// A fresh machine for every test: empty registry and clipboard, no faults.
#pragma once

#include <gtest/gtest.h>

#include "standin_win32.h"

class FreshMachine : public testing::Test {
 protected:
  void SetUp() override { standin::ResetWin32(); }
  void TearDown() override { standin::ResetWin32(); }
};
