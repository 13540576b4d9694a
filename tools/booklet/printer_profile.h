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
  TurnedRound,      // not turned over, turned round end to end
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
// $HOME/.config/booklet when XDG_CONFIG_HOME is unset, empty or not an
// absolute path; empty when neither is known.
std::string ProfileFolder();

// Reads the profile of `printer`. Returns nothing and leaves `error` empty
// when the printer has none; returns nothing with an error that names the
// file and the line when the file cannot be read or understood.
std::optional<PrinterProfile> LoadProfile(const std::string& printer, std::string* error);

// Writes the profile whole or not at all (a temporary file in the same
// folder, synced, renamed), so that two runs writing it never leave a torn
// file; makes the folder when it is missing. Returns false with an error
// naming the file, also for a printer's name that the file cannot keep
// (empty, a line break, spaces at its ends).
bool SaveProfile(const PrinterProfile& profile, std::string* error);

// Returns how the stack goes back between two passes, in the printing
// guide's words: "turned over on its short edge", "turned over on its short
// edge, then turned round", "as it came out, not turned over" or "as it
// came out, then turned round".
std::string StackBackWords(StackBack back);

// The file that holds the profile of `printer` in ProfileFolder(): the
// printer's name with every character that a file name may not hold (or
// that would hide or move the file) written as %XX, and ".profile".
std::string ProfilePath(const std::string& printer);

// Reads every profile in ProfileFolder(), sorted by printer. A file that
// cannot be read or understood is left out, with its error (naming the file
// and the line) added to `errors`. No folder: no profiles, no error.
std::vector<PrinterProfile> LoadAllProfiles(std::vector<std::string>* errors);

// Removes the profile of `printer`. Returns false with an error naming the
// file when it cannot be removed; `existed` says whether there was one.
bool ForgetProfile(const std::string& printer, bool* existed, std::string* error);

// Returns the profile in a few lines that a musician understands: how the
// booklet is printed on this printer, and what the user does between two
// passes.
std::vector<std::string> DescribeProfile(const PrinterProfile& profile);
