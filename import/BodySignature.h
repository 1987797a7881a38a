// Import::BodySignature: which products have the same body, told on the file's index (StepScan.h)
// before anything is converted, so that a body many products share (the same mapped item, or
// representations written alike: the columns of a steel frame, the windows of a facade) is
// converted once and its counts given to every product that has it.
//
// Two products have the same body when they are of one class and what the conversion reads of
// them is written alike, entity for entity, ids aside: their representations, and each opening cut
// from them with its placement (which leads up through the product's own placement). The
// product's own placement is left out: a body counts the same wherever it stands, and is counted
// where the first product with it stands. Entities are compared by a 128-bit hash of their text
// (references masked) and of what they refer to, each entity hashed once: two bodies written
// differently are taken as the same only if the hash collides, which no file but one made for it
// will do, and then a product gets another's counts, nothing worse.
//
// Borrows the text and its index, which must outlive it; one object per thread. Never fails.
#pragma once

#include "StepScan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Import {

struct BodyKey {
    uint64_t a = 0, b = 0;
    bool operator== (const BodyKey& o) const { return a == o.a && b == o.b; }
};

struct BodyKeyHash {
    size_t operator() (const BodyKey& k) const { return static_cast<size_t> (k.a); }
};

class BodySignature {
public:
    BodySignature (const std::string& text, const StepIndex& index);

    // The body of the product at `position` with the openings of the IfcRelVoidsElement relations
    // at `voids` (positions too); `simple`: whether its coarse tessellation is wanted as well.
    BodyKey Of (uint32_t position, const std::vector<uint32_t>& voids, bool simple);

private:
    BodyKey Entity (uint32_t position);
    BodyKey OwnText (const StepEntity& e) const;
    // Folds what `holder` refers to into `key`, but for its owner history and, when `placement` is
    // false, its placement.
    void FoldReferences (const StepEntity& holder, bool placement, BodyKey& key);

    const std::string& text;
    const StepIndex& index;
    std::vector<uint8_t> kind;   // by class: 1 owner history, 2 a placement
    std::vector<BodyKey> memo;   // by entity, valid where `known`
    std::vector<bool> known;
};

}   // namespace Import
