// What one printer needs to make a booklet right, as its trial found it:
// kept for each printer in a plain text file that a person can read and
// edit, in $XDG_CONFIG_HOME/booklet/ (by default ~/.config/booklet/).
#pragma once

#include <optional>
#include <string>
#include <vector>

// The edge that a printer printing both sides turns the sheet on, as the
// job's `sides` attribute asks for it: two-sided-short-edge or
// two-sided-long-edge.
enum class FlipEdge { Short, Long };

// How the user puts the printed stack back into the tray between the two
// passes of a printer that prints one side at a time, compared with how it
// came out of the printer.
enum class StackBack {
  TurnedOver,       // turned over on its short edge, as in the trial
  TurnedOverRound,  // turned over on its short edge, then turned round
  AsItCameOut,      // not turned over
};

struct PrinterProfile {
  std::string printer;     // the CUPS destination's name
  bool twoPasses = false;  // one side at a time, the user's hands between
  // One pass, both sides:
  FlipEdge flip = FlipEdge::Short;
  bool otherEdge = false;  // every back side turned half a turn (--other-edge)
  // Two passes:
  StackBack stackBack = StackBack::TurnedOver;
  bool backwardsFirst = false;   // --backwards for the first pass
  bool backwardsSecond = false;  // --backwards for the second pass
  friend bool operator==(const PrinterProfile&, const PrinterProfile&) = default;
};

// Returns what the guide advises before any trial: one pass on both sides,
// flipping on the short edge; two passes, the stack turned over on its
// short edge, without pair backwards, for a printer that cannot print both
// sides.
PrinterProfile DefaultProfile(const std::string& printer, bool printsBothSides);

// The folder of the profiles: $XDG_CONFIG_HOME/booklet, or
// $HOME/.config/booklet when XDG_CONFIG_HOME is unset or empty.
std::string ProfileFolder();

// Reads the profile of `printer`. Returns nothing and leaves `error` empty
// when the printer has none; returns nothing with an error that names the
// file and the line when the file cannot be read or understood.
std::optional<PrinterProfile> LoadProfile(const std::string& printer, std::string* error);

// Writes the profile whole or not at all (a temporary file in the same
// folder, renamed), so that two runs writing it never leave a torn file.
// Returns false with an error naming the file.
bool SaveProfile(const PrinterProfile& profile, std::string* error);
