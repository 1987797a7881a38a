// The census as CSV (RFC 4180: CRLF line ends, quoted fields where needed, UTF-8, one header row,
// numbers without grouping, a dot for decimals). Two tables, each a file of its own:
//   census:  record,kind,part,unique_id,elements,polygons,share_percent,detail_level,stories
//            one "kind" record per reported kind (report order), then one "part" record per
//            library part, heaviest first; stories are story numbers separated by blanks.
//   stories: story_index,story_number,elements,polygons, then "<kind> elements" and
//            "<kind> polygons" for every reported kind counted on some story.
// docs/export-format.md describes both. Pure functions of the snapshot.
#pragma once

#include "export/CensusSnapshot.h"

#include <string>

std::string CensusCsv (const CensusSnapshot& snapshot);
std::string StoriesCsv (const CensusSnapshot& snapshot);
