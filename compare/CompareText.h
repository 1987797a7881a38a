// The comparison on the terminal, every line within 80 columns: which exports were compared (and
// that they are of different projects or scopes, when they are), the total and each kind that
// changed, the ten largest changes of library parts and heaviest elements, and a line of counts.
// Numbers are grouped as the user's locale groups them; names are shown with their control
// characters as escapes. `laterLabel` names the later side when it is no file of the user's
// (tessera-host: "this session's census"). Pure; nothing fails.
#pragma once

#include "compare/Comparison.h"

#include <string>

namespace Compare {

constexpr size_t TerminalChanges = 10;

std::string ComparisonText (const Comparison& c, const std::string& laterLabel = std::string ());

}   // namespace Compare
