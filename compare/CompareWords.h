// Words and labels the comparison's writers share, so the terminal, the page and the JSON say the
// same thing of a change. Pure functions.
#pragma once

#include "compare/Comparison.h"

#include <string>

namespace Compare {

// A part's change: "new", "gone", "lowered" or "raised" (its detail level, 0 to 2, changed),
// "level" (another level change), "lighter", "heavier", "placed" (placements only), "renamed".
const char* PartWord (const PartChange& p);

// A heaviest element's change: "entered" or "left" (the list), "lighter", "heavier", "same".
const char* ElementWord (const ElementChange& e);

// An element as a person finds it: its kind and its IFC name or else its unique ID.
std::string ElementLabel (const ElementChange& e);

// A detail level as a person reads it: its name, or the code's meaning.
std::string LevelText (Int32 code, const std::string& name);

}   // namespace Compare
