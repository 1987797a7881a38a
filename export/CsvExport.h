// The census as CSV (RFC 4180: CRLF line ends, quoted fields where needed, UTF-8, one header row,
// numbers without grouping, a dot for decimals). Four tables, each a file of its own, so that no
// column adds up rows of different kinds:
//   parts:   rank,kind,part,unique_id,placements,polygons,share_percent,detail_level,stories
//            one row per library part, heaviest first; stories are story numbers separated by
//            blanks.
//   kinds:   kind,elements,polygons,share_percent,stories, one row per reported kind (report order).
//   stories: story_index,story_number,story_name,elements,polygons, then "<kind> elements" and
//            "<kind> polygons" for every reported kind counted on some story.
//   elements: rank,kind,story_index,story_number,story_name,unique_id,part,polygons,share_percent,
//            ifc_global_id,ifc_name: the heaviest individual elements, heaviest first.
// Texts are made safe for a spreadsheet (ExportText::CsvText, ExportText::Exported); numbers are
// plain, negative story numbers included. docs/export-format.md describes the files. Pure
// functions of the snapshot.
#pragma once

#include "export/CensusSnapshot.h"

#include <string>

// The UTF-8 byte order mark, for spreadsheet programs that need it to read UTF-8.
constexpr const char* CsvByteOrderMark = "\xEF\xBB\xBF";

std::string PartsCsv (const CensusSnapshot& snapshot);
std::string KindsCsv (const CensusSnapshot& snapshot);
std::string StoriesCsv (const CensusSnapshot& snapshot);
std::string ElementsCsv (const CensusSnapshot& snapshot);
