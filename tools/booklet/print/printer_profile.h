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

// The most sheets of paper that one run of two passes prints, before the
// trial asks how many the printer's tray holds: a pack of paper is 500, a
// home printer's tray holds 50 to 250.
inline constexpr int kDefaultRunSheets = 50;
// The fewest and the most sheets of a run that a profile and --run take.
inline constexpr int kFewestRunSheets = 1;
inline constexpr int kMostRunSheets = 5000;

// What the profile's words and the trial say a pass that hands out its sides
// backwards does: "The last sheet first: in the second pass only."
inline constexpr char kLastSheetFirst[] = "The last sheet first";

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
  // The most sheets of paper in one run of two passes: a print of more goes
  // in runs, each its first pass, the stack put back, and its second.
  int runSheets = kDefaultRunSheets;
  // The output bin that every job asks for (output-bin), as the printer
  // names it; empty: none is asked for, the printer's default is used.
  std::string outputBin = "";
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

// Reads the profile of `printer`; nothing when the printer has none.
// Throws CommandError naming the file and the line when the file cannot be
// read or understood. The run's size and the output bin may be missing
// (profiles written before they were kept): then the default run, and no
// output bin.
std::optional<PrinterProfile> LoadProfile(const std::string& printer);

// Writes the profile whole or not at all (base/output_file.h), so that two
// runs writing it never leave a torn file; makes the folder when it is
// missing. Throws CommandError naming the file, also for a printer's name
// that the file cannot keep (empty, a line break, spaces at its ends).
void SaveProfile(const PrinterProfile& profile);

// Returns how the stack goes back between two passes, in the printing
// guide's words: "turned over on its short edge", "turned over on its short
// edge, then turned round", "as it came out, not turned over" or "as it
// came out, then turned round".
std::string StackBackWords(StackBack back);

// Returns the profile as its file holds it: "setting = value" lines, with
// comments that say what each setting takes.
std::string ProfileText(const PrinterProfile& profile);

// Reads a profile's text, as its file holds it; `where` names it in
// messages. Throws CommandError naming `where` and the line that it does not
// understand.
PrinterProfile ParseProfile(const std::string& where, const std::string& text);

// The file that holds the profile of `printer` in ProfileFolder(): the
// printer's name with every character that a file name may not hold (or
// that would hide or move the file) written as %XX, and ".profile".
std::string ProfilePath(const std::string& printer);

struct AllProfiles {
  std::vector<PrinterProfile> profiles;  // sorted by printer
  // For each file that cannot be read or understood, left out of
  // `profiles`: what is wrong, naming the file and the line; sorted.
  std::vector<std::string> unreadable;
};

// Reads every profile in ProfileFolder(). No folder: no profiles, nothing
// unreadable.
AllProfiles LoadAllProfiles();

// Removes the profile of `printer`. Returns whether there was one. Throws
// CommandError naming the file when it cannot be removed.
bool ForgetProfile(const std::string& printer);

// Returns the profile in a few lines that a musician understands: how the
// booklet is printed on this printer, what the user does between two
// passes, which pass goes the last sheet first ("The last sheet first: in
// the second pass only.", in the words of the guide's table), the runs, and
// the output bin when there is one.
std::vector<std::string> DescribeProfile(const PrinterProfile& profile);
