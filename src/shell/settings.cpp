#include "shell/settings.h"

#include <cstring>

void ResetSettings(BookletSettings* settings) {
  if (settings == nullptr) return;
  settings->passMode = SinglePass;
  settings->blankPage = 0;
  settings->batchesPending = 0;
  settings->pairBackwards = 0;
}

bool BatchStateIsSound(const BookletSettings& settings) {
  if (settings.batchesPending == 0) return true;
  if (settings.batchCount < 1 || settings.batchCount > kMaxBatches) return false;
  if (settings.currentBatch < 0 || settings.currentBatch >= settings.batchCount) return false;
  for (int i = 0; i < settings.batchCount; ++i) {
    if (memchr(settings.batches[i], '\0', kBatchSlotSize) == nullptr) return false;
  }
  return true;
}

LONG LoadSettings(BookletSettings* settings) {
  ResetSettings(settings);
  if (settings == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  LONG status = RegOpenKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, KEY_READ, &key);
  if (status != ERROR_SUCCESS) return status;

  BookletSettings stored;
  DWORD size = sizeof stored;
  status = RegQueryValueExA(key, kSettingsValue, nullptr, nullptr,
                            reinterpret_cast<LPBYTE>(&stored), &size);
  // A shorter value would leave part of the record to chance: keep the defaults.
  if (status == ERROR_SUCCESS && size == sizeof stored) {
    memcpy(settings, &stored, sizeof stored);
    // A damaged value must not make the batch dialog read outside the slots.
    if (!BatchStateIsSound(*settings)) settings->batchesPending = 0;
  }
  RegCloseKey(key);
  return status;
}

LONG SaveSettings(const BookletSettings* settings) {
  if (settings == nullptr) return ERROR_INVALID_PARAMETER;
  HKEY key = nullptr;
  LONG status = RegCreateKeyExA(HKEY_CURRENT_USER, kSettingsKey, 0, nullptr,
                                REG_OPTION_NON_VOLATILE, KEY_WRITE, nullptr, &key, nullptr);
  if (status != ERROR_SUCCESS) return status;
  LONG written = RegSetValueExA(key, kSettingsValue, 0, REG_BINARY,
                                reinterpret_cast<const BYTE*>(settings), sizeof *settings);
  LONG closed = RegCloseKey(key);
  // The host is told when the record did not reach the registry.
  return written != ERROR_SUCCESS ? written : closed;
}
