// PartTallies: what a census walk keeps of each library part it has met under one census type,
// by library-part index: the fields each placement reads and writes (its count, polygons, flags
// and stories), in 32 bytes. The rows (a few hundred bytes each) take them after the walk.
//
// A placement finds its part's tally with one read: indexes below DenseLimit (the host numbers its
// parts from 1) sit in an array by index; any other index, as a damaged model might give, goes to
// a hash table. Owned by the census record; a pointer to a tally stays valid until the next Add.
// Host main thread only.
#pragma once

#include "gs/GSTypes.h"
#include "gs/HashTable.h"

#include <vector>

struct PlacementTally {
    Int32 count = 0;
    UInt32 flags = 0;             // LibRow flags
    Int64 polygons = 0;
    UInt64 storyBits = 0;         // as LibRow::storyBits; other stories go to the row at once
    bool met = false;             // the part has been met (a tally in the array is in use)
    bool hasRow = false;          // false: the part could not be read, its placements count nowhere
    bool wantsChange = false;     // the row's level rewrites placements, settled when the row is made
};

class PartTallies {
public:
    static constexpr Int32 DenseLimit = 1 << 16;

    // The tally of a part met before; null otherwise.
    PlacementTally* Find (Int32 libInd)
    {
        if (libInd >= 0 && static_cast<size_t> (libInd) < dense.size ())
            return dense[static_cast<size_t> (libInd)].met ? &dense[static_cast<size_t> (libInd)] : nullptr;
        return sparse.IsEmpty () ? nullptr : sparse.GetPtr (libInd);
    }
    // A tally for a part met for the first time (Find answered null); `met` is set.
    PlacementTally& Add (Int32 libInd);
    void Clear ();

private:
    std::vector<PlacementTally> dense;   // by index, below DenseLimit
    GS::HashTable<Int32, PlacementTally> sparse;
};
