// Import::CutOpenings: an element's openings (IfcRelVoidsElement) cut from its bodies by the
// geometry kernel's boolean difference, in the place of the IFC library's own cutting, which keeps
// the uncut body without a word when a cut throws or leaves an open mesh, and whose result follows
// heap addresses when an opening's face lies on a face of the body.
//
// - An opening's faces that lie on a plane of the body's faces, facing the same way (an opening as
//   deep as its wall, or flush with its base), are moved out by OpeningOverlap along their normal
//   before the cut, when every face next to them runs along that normal (the opening's sides stay
//   planar): the cut then meets no coplanar faces, which the kernel handles by chance.
// - Openings are cut one at a time, in the order of their ids; each cut's two inputs are rebuilt in
//   coordinate order first, so that no cut inherits the address order the previous one left.
// - A cut that fails (the opening cannot be converted, the kernel throws, or its result is not a
//   closed mesh) is not hidden: the body keeps what it was before that opening, and the opening's id
//   is answered, once, for the import's report.
//
// Runs on the converter's thread, with the converter's library model; throws only what the library
// throws for lack of memory.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

class IfcElement;
class ProductShapeData;
class RepresentationConverter;

namespace Import {

constexpr double OpeningOverlap = 1e-3;   // metres an opening is extended beyond a face it is flush with

// The ids of the openings that could not be cut, in increasing order; `shape`'s bodies are cut by all
// the others.
std::vector<int32_t> CutOpenings (RepresentationConverter& converter, const std::shared_ptr<IfcElement>& element,
                                  const std::shared_ptr<ProductShapeData>& shape);

}   // namespace Import
