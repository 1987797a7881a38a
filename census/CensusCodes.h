// The codes the census shares with the stored levels, the change dialog, the palette and the
// exports: what a detail-level value means, the table of levels by library part, and which census
// types hold library parts. Plain constants; no host calls.
#pragma once

#include "api/APIdefs.h"
#include "census/GuidStr.h"
#include "gs/HashTable.h"
#include "host/APICommon.h"

// Detail-level values: 0 to 2 a level the part offers, then these three.
constexpr Int16 DetLevKeep = 3;      // leave placements as they are; the default of defaults
constexpr Int16 DetLevDefault = 4;   // follow the project default
constexpr Int16 DetLevNone = 5;      // no detail parameter recognised; never stored

// Library part's unique-ID text -> detail-level value (0..2 a level, 3 keep, 4 default, 5 none).
// Unique keys: a second Add of a key keeps the first value.
using detLevValuesGuidIndex = GS::HashTable<GuidStr, Int16>;

// The library-part census types, in report order.
constexpr API_ElemTypeID LibPartCensusTypes[] = {4, 5, 6, 7, My_StairID};

// True exactly for the library-part census types (4 to 7 and stairs).
inline bool IsLibPartCensusType (API_ElemTypeID type)
{
    for (API_ElemTypeID t : LibPartCensusTypes)
        if (t == type)
            return true;
    return false;
}
