/*
 * Tallies for small indexes live in a vector that grows by doubling up to DenseLimit; other
 * indexes go to the hash table.
 */
#include "census/PartTallies.h"

#include <algorithm>

PlacementTally& PartTallies::Add (Int32 libInd)
{
    PlacementTally fresh;
    fresh.met = true;
    if (libInd >= 0 && libInd < DenseLimit) {
        const size_t at = static_cast<size_t> (libInd);
        if (at >= dense.size ())
            dense.resize (std::min<size_t> (std::max (at + 1, 2 * dense.size ()), DenseLimit));
        dense[at] = fresh;
        return dense[at];
    }
    sparse.Add (libInd, fresh);
    return *sparse.GetPtr (libInd);
}

void PartTallies::Clear ()
{
    dense.clear ();
    sparse.Clear ();
}
