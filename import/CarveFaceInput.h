// Import: the geometry kernel's face input made linear. Carve's PolyhedronData::addFace over an
// iterator range reserves exactly the room of the face it adds, so every face of a triangulated or
// polygonal face set moves all the faces before it: quadratic time (a 500 000-triangle face set
// took 96 s). This specialization, declared before the IFC library's tessellated-item converter
// (the only caller of that overload) is compiled, appends with the vector's own geometric growth:
// the same indices, in linear time. Include it in IfcGeometry.cpp only, before the library's
// geometry headers.
#pragma once

#include <ifcpp/geometry/Carve/IncludeCarveHeaders.h>

#include <vector>

namespace carve::input {

template <>
inline void PolyhedronData::addFace<std::vector<int>::const_iterator> (std::vector<int>::const_iterator begin,
                                                                       std::vector<int>::const_iterator end)
{
    faceIndices.push_back (static_cast<int> (end - begin));
    faceIndices.insert (faceIndices.end (), begin, end);
    ++faceCount;
}

}   // namespace carve::input
