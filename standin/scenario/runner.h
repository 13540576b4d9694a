// Plays scenario files against the plug-in inside a stand-in host, with a
// transcript of what the user would see. The same player serves the native
// stand-in host and FINALE.EXE under Wine; what differs between them is
// behind ScenarioHost.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "scenario_host.h"

namespace standin {

// Plays the files in order, each from a fresh module, document and machine,
// and writes the transcript: for each file a line "== FILE", what the user
// sees, and one last line, "PASS FILE", "FAIL FILE:LINE: expected ..., got
// ..." or "ERROR FILE...: why it cannot be played" (not a readable file, no
// commands, a line the format does not know). A run of several files ends
// with "N passed, M failed", and ", K could not be played" when some could
// not. A file that cannot be played is also reported on `errors`, as
// "COMMAND: FILE...: why", and so is a file in which the plug-in broke one of
// the host's rules (standin::NoteBreach), as "COMMAND: FILE: what". Returns 0
// when every file passed, 2 when any could not be played, otherwise 1 when
// any failed or broke a rule.
int RunScenarioFiles(ScenarioHost& host, const std::vector<std::string>& files,
                     std::ostream& transcript, std::ostream& errors, const std::string& command);

}  // namespace standin
