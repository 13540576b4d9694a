#include "runner.h"

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

#include "file_player.h"
#include "scenario.h"
#include "standin_document.h"

namespace standin {

namespace {

// Reads a scenario file whole. Returns false with "FILE: why" when it is not
// a file that can be read.
bool ReadScenarioFile(const std::string& path, std::string* text, std::string* error) {
  std::error_code code;
  std::filesystem::file_status status = std::filesystem::status(path, code);
  if (status.type() == std::filesystem::file_type::not_found) {
    *error = path + ": no such file";
    return false;
  }
  if (status.type() == std::filesystem::file_type::directory) {
    *error = path + ": a folder, not a scenario file";
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    *error = path + ": cannot be read";
    return false;
  }
  std::stringstream contents;
  contents << in.rdbuf();
  *text = contents.str();
  return true;
}

}  // namespace

int RunScenarioFiles(ScenarioHost& host, const std::vector<std::string>& files,
                     std::ostream& transcript, std::ostream& errors, const std::string& command) {
  int passed = 0;
  int failed = 0;
  int unplayable = 0;
  bool breached = false;
  ClearBreaches();
  for (const std::string& path : files) {
    transcript << "== " << path << "\n";
    std::string text;
    std::string error;
    Scenario scenario;
    if (!ReadScenarioFile(path, &text, &error) || !ParseScenario(path, text, &scenario, &error)) {
      transcript << "ERROR " << error << "\n";
      errors << command << ": " << error << "\n";
      ++unplayable;
      continue;
    }
    std::optional<Failure> failure = PlayScenario(host, scenario, transcript);
    // What the transcript cannot show: the plug-in broke one of the host's
    // rules while the file was played.
    if (!FirstBreach().empty()) {
      errors << command << ": " << path << ": " << FirstBreach() << "\n";
      ClearBreaches();
      breached = true;
    }
    if (!failure) {
      transcript << "PASS " << path << "\n";
      ++passed;
      continue;
    }
    if (failure->line == 0) {
      // Without the module there was nothing to play: the run could not do
      // its job, which is not a story that failed.
      transcript << "ERROR " << path << ": " << failure->message << "\n";
      errors << command << ": " << path << ": " << failure->message << "\n";
      ++unplayable;
      continue;
    }
    transcript << "FAIL " << path << ":" << failure->line << ": " << failure->message << "\n";
    ++failed;
  }
  if (files.size() > 1) {
    transcript << passed << " passed, " << failed << " failed";
    if (unplayable > 0) transcript << ", " << unplayable << " could not be played";
    transcript << "\n";
  }
  transcript.flush();
  return unplayable > 0 ? 2 : failed > 0 || breached ? 1 : 0;
}

}  // namespace standin
