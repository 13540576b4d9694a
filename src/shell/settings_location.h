// Where the plug-in keeps its settings record: the binary value
// kSettingsValue under kSettingsKey of HKEY_CURRENT_USER. The users' guide
// names this place, and a host that plays a user's story reads and writes the
// stored record there, so it is stated once, in this header of its own.
#pragma once

inline constexpr char kSettingsKey[] = "Software\\TarvikPlugins\\TarvikBooklet102";
inline constexpr char kSettingsValue[] = "UserDialog";
