// Reads a census export (docs/export-format.md, "format": "tessera-census", version 1) into
// plain values (CensusData.h), over simdjson's DOM. Every member a comparison needs is checked;
// members it does not need, and members later exports add, are passed over unless they are
// present with a value of the wrong kind.
//
// Failures: false with `error` one line naming the file, the place in it (a JSON path such as
// $.parts[3].polygons) and what was expected; a project file, an IFC file, a comparison's own
// output and a later version are each named as what they are. `data` is left as it was.
#pragma once

#include "compare/CensusData.h"

#include <string>
#include <string_view>

namespace Compare {

constexpr Int64 CensusJsonVersionRead = 1;
// Larger files are refused before they are read: an export of a 1,000,000-element model is some
// megabytes.
constexpr UInt64 MaxExportBytes = UInt64 (1) << 31;

bool ReadCensusExport (const std::string& path, CensusData* data, std::string* error);

// The same over text already in memory; `path` names it in messages.
bool ReadCensusText (const std::string& path, std::string_view text, CensusData* data, std::string* error);

}   // namespace Compare
