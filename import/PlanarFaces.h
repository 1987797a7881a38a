// Import::PlanarFaces: the polygon count of one body, its planar faces, from the face records the
// geometry kernel gives (polygons in 3D, metres). Plain geometry, no library: the rule is
// docs/ifc-import.md's "Polygons and detail levels".
//
// - Positions closer than FaceTolerance are one vertex (a face set that lists a position several
//   times, or two records that meet at points a rounding apart, share their edge).
// - A face grows from its largest record across shared edges; a record joins while every one of its
//   vertices lies within FaceTolerance of the face's own plane (its first record's) and its normal
//   is within FaceAngle of the face's normal. The face's plane never moves, so a finely divided
//   curved surface is never joined into one face, however small the step between neighbours.
// - A sliver (twice its area under FaceTolerance times its longest edge, whose normal is unreliable)
//   never starts a face: it joins, and is crossed by, a face whose plane it lies on, and counts
//   nothing when there is none.
//
// The count depends on the positions only, not on the order of the records nor of their vertices,
// nor on where a loop starts: records are ordered by area then by their welded vertices. Never
// throws but for memory.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Import {

constexpr double FaceTolerance = 1e-4;   // metres: a vertex this close to a plane lies on it
constexpr double FaceAngle = 3e-4;       // radians: records whose normals differ more are two faces

using Point3 = std::array<double, 3>;

// `records`: each face record's vertices in loop order. Records with fewer than three distinct
// vertices (after joining close positions) count nothing.
int32_t CountPlanarFaces (const std::vector<std::vector<Point3>>& records);

}   // namespace Import
