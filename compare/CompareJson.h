// The comparison as JSON: one object, "format": "tessera-compare", version 1, defined by
// docs/census-compare.schema.json and described in docs/compare.md. Every list in the
// comparison's order (heaviest change first); numbers plain, shares percent of the earlier total
// with three decimals; texts valid UTF-8. The same comparison gives the same bytes. Pure.
#pragma once

#include "compare/Comparison.h"

#include <string>

namespace Compare {

constexpr Int64 CompareJsonVersion = 1;

std::string ComparisonJson (const Comparison& c);

}   // namespace Compare
