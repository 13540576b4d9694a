// Ctrl-C while the command prints: caught as a flag that the command reads
// where it can stop and say what it sent, instead of ending the process
// without a word.
#pragma once

#include <iosfwd>
#include <optional>
#include <string>

// While a CtrlC lives, Ctrl-C (SIGINT) sets a flag instead of ending the
// process. Calls that wait for the scheduler are restarted after it, so a
// request is never cut in half; a read of the user's answer is not (see
// Reading). Guards nest: the outermost installs the handler and puts the
// one before it back.
class CtrlC {
 public:
  CtrlC();
  ~CtrlC();
  CtrlC(const CtrlC&) = delete;
  CtrlC& operator=(const CtrlC&) = delete;

  // Returns true when Ctrl-C was pressed since the outermost guard began.
  static bool Pressed();

  // While a Reading lives, inside a CtrlC, Ctrl-C also ends a read that
  // waits for the user's answer at once, as the end of input does.
  class Reading {
   public:
    Reading();
    ~Reading();
    Reading(const Reading&) = delete;
    Reading& operator=(const Reading&) = delete;
  };
};

// Reads a line that the user types at a prompt, without the spaces around
// it. Returns nothing at the end of input, and on Ctrl-C while a CtrlC
// lives (before or during the read).
std::optional<std::string> ReadAnswer(std::istream& in);
