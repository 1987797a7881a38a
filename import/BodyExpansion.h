// Import::BodyExpansion: what a product's body expands to when the geometry kernel converts it,
// counted on the file's index (StepScan.h) before anything is converted. An entity used twice is
// converted twice (a mapped item of mapped items, a boolean operand shared by both sides of the
// next operation), so sharing can make a few kilobytes of text expand exponentially: 20 levels of
// mapped items each mapping two of the level below are a million boxes.
//
// Counted per product: the entities reached from it, each as often as a path of references leads
// to it, and of those the boolean operations (a boolean result, and each opening cut from it); and
// the largest number written as a real among them (a length, a coordinate), since the kernel's
// point classification never ends on a solid a thousand kilometres wide made of 1.E300.
// Counts saturate at UINT32_MAX. Borrows the text and its index, which must outlive it; one object
// per thread. Never fails.
#pragma once

#include "StepScan.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Import {

// Refused past these, per product (docs/ifc-import.md, "Limits"): far above any real building's
// product, far below an hour's conversion.
constexpr uint32_t MaxBodyEntities = 2000000;
constexpr uint32_t MaxBodyBooleans = 2000;
// Metres: no building lies this far from its origin (a projected coordinate is under 2E7 m), and
// the kernel still computes right far beyond it (it went wrong near 1E15 m).
constexpr double MaxBodyExtent = 1e8;

struct Expansion {
    uint32_t entities = 0;
    uint32_t booleans = 0;
    double largest = 0.0;     // the largest magnitude of a real, as written (the file's units)
    uint32_t largestAt = 0;   // the entity that writes it (a position in the index)
};

class BodyExpansion {
public:
    BodyExpansion (const std::string& text, const StepIndex& index);

    // The product at `position` with the openings cut by the IfcRelVoidsElement relations at
    // `voids` (positions too): each relation's opening and what it refers to, and one boolean.
    Expansion Of (uint32_t position, const std::vector<uint32_t>& voids);
    // Empty when within the limits; else why the product is not converted, one line.
    // `lengthToMetre`: the file's length unit.
    std::string Refusal (const Expansion& e, double lengthToMetre) const;

private:
    Expansion Entity (uint32_t position);

    double LargestReal (const StepEntity& e) const;

    const std::string& text;
    const StepIndex& index;
    std::vector<uint8_t> boolean;   // by class: 1 a boolean operation
    std::vector<Expansion> memo;    // by entity, valid where `known`
    std::vector<bool> known;
};

}   // namespace Import
