// The player of one scenario file.
#pragma once

#include <optional>
#include <ostream>

#include "forms.h"
#include "scenario.h"
#include "scenario_host.h"

namespace standin {

// Plays a scenario from a fresh module, document and machine, writing what
// the user sees to `transcript`. Returns the first failure, or nothing when
// every line held.
std::optional<Failure> PlayScenario(ScenarioHost& host, const Scenario& scenario,
                                    std::ostream& transcript);

}  // namespace standin
