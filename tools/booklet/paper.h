// The papers that --paper names.
#pragma once

#include <optional>
#include <string>

#include "layout.h"

// Returns the paper that --paper names: a4, a3, letter, tabloid, or
// WIDTHxHEIGHT in millimetres (each above 0 and at most 5000), as it lies
// landscape, its long edges top and bottom. Nothing for any other name.
std::optional<Size> NamedPaper(const std::string& name);
