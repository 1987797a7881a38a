// The savings per level and the budget plan (SavingsData.h) in each export format: JSON members,
// CSV fields and HTML sections that the format writers add to what they write. Pure functions of
// the snapshot; docs/export-format.md describes what they write.
#pragma once

#include "export/CensusSnapshot.h"

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace SavingsExport {

// JSON: a part's `levels` (one object per level offered: level, name, polygons, saves, share).
nlohmann::ordered_json LevelsJson (const CensusSnapshot& snapshot, const SnapshotPart& part);
// JSON: the top-level `plan`, null without a budget.
nlohmann::ordered_json PlanJson (const CensusSnapshot& snapshot);

// CSV: the fields added to each part's row, and their header.
std::vector<std::string> CsvHeader ();
std::vector<std::string> CsvFields (const SnapshotPart& part);

// HTML: the "To meet the budget" section (nothing without a budget), and a part's cell of
// polygons per level with the saving and its share of the total.
void PlanSection (std::string& out, const CensusSnapshot& snapshot);
std::string LevelsCell (const CensusSnapshot& snapshot, const SnapshotPart& part);
// The legend's lines for the levels' figures.
std::string LegendLines ();
// The CSS of both.
const char* Style ();

}   // namespace SavingsExport
