// The terminal's short answer after a session: the five heaviest library parts across kinds, with
// the most a lower level saves, the plan that meets a budget when one was given, and the five
// heaviest individual elements, one line each, read from a census export in JSON
// (docs/export-format.md) that the add-on wrote. Rows whose names would read alike show what tells
// them apart (the unique ID).
// The host knows nothing of the add-on's insides; it reads only that published file. Names are
// printed with their control characters and bidirectional overrides shown as escapes.
//
// Failure: a file that cannot be read or is not such an export (a project file is told apart and
// named so) answers false with `error` naming the file and what was expected; nothing is printed
// then.
#pragma once

#include <ostream>
#include <string>

namespace HostSim {

constexpr size_t SummaryParts = 5;
constexpr int SummaryElements = 5;

bool PrintPartsSummary (const std::string& jsonPath, std::ostream& out, std::string* error);

}   // namespace HostSim
