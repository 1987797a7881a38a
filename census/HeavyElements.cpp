/*
 * Keeps at most Kept elements in a heap whose top is the lowest-ranked one kept. Once the heap is
 * full, floor rises to that element's polygons, so Takes rejects lighter elements before Add runs.
 */
#include "census/HeavyElements.h"

#include <algorithm>

bool HeavyElements::Before (const HeavyElement& a, const HeavyElement& b)
{
    if (a.polygons != b.polygons)
        return a.polygons > b.polygons;
    if (a.elemType != b.elemType)
        return a.elemType < b.elemType;
    return a.index < b.index;
}

void HeavyElements::Clear ()
{
    heap.clear ();
    floor = 1;
}

// A heap ordered by Before keeps the element ranked last on top: the one a heavier one displaces.
void HeavyElements::Add (const HeavyElement& element)
{
    if (heap.size () < Kept) {
        heap.push_back (element);
        std::push_heap (heap.begin (), heap.end (), Before);
    } else if (Before (element, heap.front ())) {
        std::pop_heap (heap.begin (), heap.end (), Before);
        heap.back () = element;
        std::push_heap (heap.begin (), heap.end (), Before);
    }
    if (heap.size () == Kept)
        floor = heap.front ().polygons;
}

std::vector<HeavyElement> HeavyElements::Ranked () const
{
    std::vector<HeavyElement> ranked = heap;
    std::sort (ranked.begin (), ranked.end (), Before);
    return ranked;
}
