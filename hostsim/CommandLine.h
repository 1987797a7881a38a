// HostSim command-line checks of tessera-host: the polygon budget's number, the export file's
// name and folder (checked before a long import runs), and the nearest known option to a
// misspelt one. Each check answers false (or nothing) with a one-line message for the user; none
// touches a file.
#pragma once

#include "gs/GSTypes.h"

#include <string>
#include <vector>

namespace HostSim {

// --budget's value: a whole number of polygons, 1 or more, written plainly (150000) or grouped in
// threes by one kind of separator: comma, full stop, space, no-break space, apostrophe or
// underscore (150,000  150.000  150 000). A budget is never a fraction, so a full stop between
// groups of three is read as grouping whatever the locale; anything else is refused with the
// expected form.
bool ParseBudget (const std::string& text, Int64* budget, std::string* error);

// The export file asked for on the command line: its name ends in .csv, .json or .html (.htm),
// and its folder exists and can be written in. False with a message naming the path.
bool CheckExportPath (const std::string& path, std::string* error);

// The known option nearest to `word` (an unknown option as typed, perhaps with "=VALUE"), by
// edit distance, when it is near enough to be a slip of the keyboard; empty otherwise.
std::string NearestOption (const std::string& word, const std::vector<std::string>& options);

// The message for words the command line does not take (`extras`, in order): the first unknown
// option with the nearest of `options` when one is near, else the first word left over.
std::string UnexpectedArgumentMessage (const std::vector<std::string>& extras, const std::vector<std::string>& options);

}   // namespace HostSim
