// The census as JSON: one object, versioned ("format": "tessera-census", "version": 1), with the
// project, the date, the scope counted, the totals, the kinds, the library parts heaviest first and
// the totals per story. docs/export-format.md and docs/census-export.schema.json define it.
// Text is UTF-8 (invalid bytes become U+FFFD). Pure function of the snapshot.
#pragma once

#include "export/CensusSnapshot.h"

#include <string>

constexpr int CensusJsonVersion = 1;

std::string CensusJson (const CensusSnapshot& snapshot);
