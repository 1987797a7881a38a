// HeavyElements: the heaviest individual elements a census walk meets, of every kind, placements
// or not, kept as it goes in a bounded heap of at most Kept entries (no second walk, no host call).
// An element enters with what the walk has already read: its kind, index, story, polygons and,
// for a placement, its library part. Elements without polygons never enter.
//
// Order: polygons descending, then element kind, then index, ascending; so which elements are kept
// does not depend on the order in which the walk meets them. Owned by the census record; host main
// thread only.
#pragma once

#include "api/APIdefs.h"

#include <cstddef>
#include <vector>

struct HeavyElement {
    API_ElemTypeID censusType = 0;   // the census type it was counted under (33 for a stair)
    API_ElemTypeID elemType = 0;     // the host's element kind
    Int32 index = 0;                 // index within its kind
    Int16 story = 0;                 // story index
    Int32 libInd = 0;                // placements: the library part's index; 0 otherwise
    Int64 polygons = 0;
};

class HeavyElements {
public:
    static constexpr size_t Kept = 25;

    // False for an element with `polygons` that cannot enter: one comparison, made per element
    // before anything else is done for it.
    bool Takes (Int64 polygons) const { return polygons >= floor; }
    // Keeps the element when it ranks before the last of those kept, or fewer are kept.
    void Add (const HeavyElement& element);
    void Clear ();
    // The kept elements, heaviest first.
    std::vector<HeavyElement> Ranked () const;

    // True when `a` ranks before `b`.
    static bool Before (const HeavyElement& a, const HeavyElement& b);

private:
    std::vector<HeavyElement> heap;   // the lightest kept on top once full
    Int64 floor = 1;                  // an element below this cannot enter
};
