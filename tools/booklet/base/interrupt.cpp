/*
 * Turns SIGINT into a flag while the outermost CtrlC guard lives, and puts the earlier action back
 * afterwards; Reading switches off SA_RESTART so that a waiting getline ends on Ctrl-C.
 */
#include "base/interrupt.h"

#include <signal.h>

#include <istream>

namespace {

volatile sig_atomic_t pressed = 0;
int depth = 0;
struct sigaction before = {};

void OnInterrupt(int) { pressed = 1; }

void Install(bool restart) {
  struct sigaction action = {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // Without SA_RESTART, a read that Ctrl-C interrupts fails with EINTR, which ends getline; with
  // it, the call resumes.
  action.sa_flags = restart ? SA_RESTART : 0;
  sigaction(SIGINT, &action, nullptr);
}

}  // namespace

CtrlC::CtrlC() {
  // Only the outermost guard clears the flag and saves the old action; nested guards only count.
  if (depth++ > 0) return;
  pressed = 0;
  sigaction(SIGINT, nullptr, &before);
  Install(true);
}

CtrlC::~CtrlC() {
  if (--depth > 0) return;
  sigaction(SIGINT, &before, nullptr);
}

bool CtrlC::Pressed() { return pressed != 0; }

CtrlC::Reading::Reading() {
  if (depth > 0) Install(false);
}

CtrlC::Reading::~Reading() {
  if (depth > 0) Install(true);
}

std::optional<std::string> ReadAnswer(std::istream& in) {
  if (CtrlC::Pressed()) return std::nullopt;
  CtrlC::Reading reading;
  std::string line;
  if (!std::getline(in, line) || CtrlC::Pressed()) return std::nullopt;
  size_t first = line.find_first_not_of(" \t\r");
  if (first == std::string::npos) return std::string();
  return line.substr(first, line.find_last_not_of(" \t\r") - first + 1);
}
