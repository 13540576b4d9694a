/*
 * Plays one scenario: resets the machine and the host document, loads the module, runs each
 * statement's line handler in order until the first failure, then clears the user and unloads the
 * module.
 */
#include "file_player.h"

#include <string>

#include "standin_document.h"

namespace standin {

std::optional<Failure> PlayScenario(ScenarioHost& host, const Scenario& scenario,
                                    std::ostream& transcript) {
  host.ResetMachine();
  ResetHost();
  Outcome outcome;
  std::string error;
  // Line 0: nothing of the file was played.
  if (!host.LoadPlugin(&error)) return Failure{0, "the plug-in module cannot be loaded: " + error};
  LineContext context{host, transcript, outcome};
  for (const Statement& statement : scenario.statements) {
    statement.form->line(context, statement);
    if (outcome.Failed()) break;
  }
  host.SetUser(nullptr);
  host.UnloadPlugin();
  return outcome.failure();
}

}  // namespace standin
