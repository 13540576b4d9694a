// The stand-in registry: a query fails as Windows fails it, and leaves
// whatever it did not fill alone.
#include <gtest/gtest.h>

#include <cstring>

#include "standin_fixture.h"

namespace {

using StandinRegistry = FreshStandins;

constexpr char kKey[] = "Software\\StandinTest";

TEST_F(StandinRegistry, RegistryQueriesFailAsWindowsDoes) {
  standin::WriteRegistryValue(kKey, "value", REG_BINARY, {1, 2, 3, 4});
  struct Case {
    const char* name;
    REGSAM access;  // the key is opened with this
    DWORD room;     // the caller's buffer
    LONG status;
    DWORD sizeAfter;
    bool copied;
  };
  const Case cases[] = {
      /* name                  access           room status                sizeAfter copied */
      {"room for it", KEY_READ, 4, ERROR_SUCCESS, 4, true},
      {"more room than needed", KEY_READ, 8, ERROR_SUCCESS, 4, true},
      {"too little room", KEY_READ, 3, ERROR_MORE_DATA, 4, false},
      {"no room", KEY_READ, 0, ERROR_MORE_DATA, 4, false},
      {"opened only to write", KEY_WRITE, 8, ERROR_ACCESS_DENIED, 8, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HKEY key = nullptr;
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, kKey, 0, c.access, &key), ERROR_SUCCESS);
    uint8_t buffer[8];
    memset(buffer, 0xde, sizeof buffer);
    DWORD size = c.room;
    EXPECT_EQ(RegQueryValueExA(key, "value", nullptr, nullptr, buffer, &size), c.status);
    EXPECT_EQ(size, c.sizeAfter);
    const uint8_t value[] = {1, 2, 3, 4};
    EXPECT_EQ(memcmp(buffer, value, sizeof value) == 0, c.copied);
    // Whatever was not copied is left alone.
    for (size_t i = c.copied ? 4 : 0; i < sizeof buffer; ++i) EXPECT_EQ(buffer[i], 0xde) << i;
    EXPECT_EQ(RegCloseKey(key), ERROR_SUCCESS);
  }
  EXPECT_EQ(RegCloseKey(reinterpret_cast<HKEY>(0x1234)), ERROR_INVALID_HANDLE);
}

}  // namespace
